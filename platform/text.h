#pragma once
// Text conversions at the edges of the program. Inside, all text is UTF-16.
#include <string>
#include <string_view>

namespace platform {

constexpr bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD, so the result is always valid UTF-8.
std::string ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16. Each invalid or truncated sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view text);

// 7-bit ASCII text (the catalogue's key paths, the exception kind names) widened unit by unit.
std::u16string Widen(std::string_view ascii);

} // namespace platform
