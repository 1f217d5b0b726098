/*
 * Keeps the system error in errno, so a code must be read before another call changes it.
 */
#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

#include "platform/text/text.h"

namespace platform {

std::uint32_t LastSystemError() {
    return static_cast<std::uint32_t>(errno);
}

void ClearSystemError() {
    errno = 0;
}

void SetSystemError(std::uint32_t code) {
    errno = static_cast<int>(code);
}

std::u16string SystemErrorText(std::uint32_t code) {
    if (code == 0) {
        return {};
    }
    // The program's own codes come first, since strerror would give some text for them too.
    if (const std::u16string own = ProgramErrorText(code); !own.empty()) {
        return own;
    }
    return FromUtf8(std::strerror(static_cast<int>(code)));
}

} // namespace platform
