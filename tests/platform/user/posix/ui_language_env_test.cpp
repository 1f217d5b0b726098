// The locale variables are consulted as the C library does: LC_ALL, LC_MESSAGES, then LANG.
#include "platform/user/ui_language.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A null pointer means the variable is unset, which is a different case from an empty string.
struct Locale {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::uint16_t expected;
};

// The last argument of setenv must be nonzero, or a value already in the environment would stay.
void Set(const char* name, const char* value) {
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

TEST(UserDefaultUILanguage, TakesTheFirstSetVariable) {
    const Locale cases[] = {
        {nullptr, nullptr, "ko_KR.UTF-8", 1042},
        {"en_US.UTF-8", nullptr, "ko_KR.UTF-8", 1033},
        {nullptr, "ko_KR.UTF-8", "en_US.UTF-8", 1042},
        {"", "", "ko_KR.UTF-8", 1042}, // empty variables are skipped
        {"ko_KR.UTF-8", "C", "C", 1042},
        {nullptr, nullptr, nullptr, 1033},
    };
    for (const Locale& c : cases) {
        // All three are set or removed for each case, so neither the previous case nor the
        // caller's own locale can affect the result.
        Set("LC_ALL", c.lcAll);
        Set("LC_MESSAGES", c.lcMessages);
        Set("LANG", c.lang);
        EXPECT_EQ(platform::UserDefaultUILanguage(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-") << " / "
            << (c.lang ? c.lang : "-");
    }
}

} // namespace
