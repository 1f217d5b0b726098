/*
 * Treats narrow text on POSIX as UTF-8, so invalid bytes become U+FFFD.
 */
#include "platform/text/ansi_text.h"

#include "platform/text/text.h"

namespace platform {

std::u16string AnsiToUtf16(std::string_view text) {
    return FromUtf8(text);
}

} // namespace platform
