/*
 * Returns the process's whole command line as one unsplit string, empty if Windows gives none.
 */
#include "platform/process/command_line.h"

#include <windows.h>

namespace platform {

std::u16string ProcessCommandLine() {
    const wchar_t* text = ::GetCommandLineW();
    if (text == nullptr) {
        return {};
    }
    return std::u16string(reinterpret_cast<const char16_t*>(text));
}

} // namespace platform
