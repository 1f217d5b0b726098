// Language identifiers from POSIX locale names: Korean exactly, everything else English.
#include "platform/user/ui_language.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageFromLocaleName, KoreanLocalesGive1042) {
    for (const char* locale : {"ko_KR.UTF-8", "ko_KR", "ko_KR.eucKR", "ko", "ko_KR@euro"}) {
        EXPECT_EQ(platform::LanguageFromLocaleName(locale), 1042) << locale;
    }
}

TEST(LanguageFromLocaleName, EverythingElseGivesEnglish) {
    // "kok" (Konkani) and "kod" guard against a prefix match on "ko".
    for (const char* locale : {"en_US.UTF-8", "C", "POSIX", "", "ja_JP.UTF-8", "kok_IN", "kod_KR",
                               "zh_TW.UTF-8", "ko_KRX"}) {
        EXPECT_EQ(platform::LanguageFromLocaleName(locale), 1033) << locale;
    }
}

} // namespace
