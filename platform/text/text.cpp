/*
 * Converts between UTF-8 and UTF-16 by way of single code points. FromUtf8 has DecodeUtf8 read the
 * sequence at the front of the text, appends its code point with AppendUtf16 and drops the bytes
 * it spanned. ToUtf8 joins surrogate pairs and hands each code point to AppendUtf8. Bad input
 * turns into U+FFFD in both directions and does not stop the conversion; Widen stands apart and
 * decodes nothing.
 */
#include "platform/text/text.h"

#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // What is left fits in 20 bits, ten for each surrogate: U+1F600 leaves 0xF600, which gives
    // 0xD83D and 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            char32_t cp =
                0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            // The low surrogate was used up together with the high one.
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

Utf8Sequence DecodeUtf8(std::string_view bytes) {
    const auto lead = static_cast<uint8_t>(bytes[0]);
    size_t extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes. 0xC0 0x80 decodes to 0, below its minimum of
    // 0x80, and so is refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        return {lead, 1, true};
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {kReplacement, 1, false};
    }
    size_t length = 1;
    // Stops before a byte that is no continuation, leaving it to start the next sequence: 0xE2
    // 0x41 has length 1, and the "A" survives.
    for (; length < bytes.size() && length <= extra; ++length) {
        const auto next = static_cast<uint8_t>(bytes[length]);
        if ((next & 0xC0) != 0x80)
            break;
        cp = (cp << 6) | (next & 0x3F);
    }
    const bool valid =
        length == 1 + extra && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    return {valid ? cp : kReplacement, length, valid};
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Sequence sequence = DecodeUtf8(text);
        AppendUtf16(out, sequence.codePoint);
        // The length is at least 1 even for a bad byte, so the loop ends.
        text.remove_prefix(sequence.length);
    }
    return out;
}

std::u16string Widen(std::string_view ascii) {
    std::u16string out;
    out.reserve(ascii.size());
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended where char
    // is signed.
    for (char c : ascii)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

} // namespace platform
