#include "platform/user/ui_language.h"

#include <cstdlib>

namespace platform {
namespace {

// The variable that decides the language of messages, in the order the C library consults them.
std::string_view MessagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

} // namespace

std::uint16_t UserDefaultUILanguage() {
    return LanguageFromLocaleName(MessagesLocale());
}

} // namespace platform
