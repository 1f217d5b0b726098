#pragma once
// Text conversions at the edges of the program. Inside, all text is UTF-16.
#include <cstddef>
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

// The UTF-8 sequence at the start of `bytes`, which must not be empty: the one decoder behind
// every reading of UTF-8 (FromUtf8, and the Linux port's file names), so that what counts as valid
// is decided once. An invalid one (a stray or unknown byte, an overlong form, a surrogate, a value
// above U+10FFFF, a sequence cut short) has `valid` false, `codePoint` U+FFFD, and spans its lead
// byte and the continuation bytes that follow it, at most as many as the lead byte announced.
struct Utf8Sequence {
    char32_t codePoint;
    std::size_t length;
    bool valid;
};
Utf8Sequence DecodeUtf8(std::string_view bytes);

// Appends one code point (not a surrogate) as one or two UTF-16 units.
void AppendUtf16(std::u16string& out, char32_t codePoint);

// 7-bit ASCII text (the catalogue's key paths, the exception kind names) widened unit by unit.
std::u16string Widen(std::string_view ascii);

} // namespace platform
