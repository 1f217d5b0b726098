/*
 * Passes on the language identifier Windows reports for the user's interface.
 */
#include "platform/user/ui_language.h"

#include <windows.h>

namespace platform {

std::uint16_t UserDefaultUILanguage() {
    return ::GetUserDefaultUILanguage();
}

} // namespace platform
