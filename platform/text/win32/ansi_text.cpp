/*
 * Converts from the system's ANSI code page in two calls: the first measures, the second fills a
 * string of that size.
 */
#include "platform/text/ansi_text.h"

#include <windows.h>

namespace platform {

std::u16string AnsiToUtf16(std::string_view text) {
    // MultiByteToWideChar treats a length of zero as an error.
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(wide.data()),
                          length);
    return wide;
}

} // namespace platform
