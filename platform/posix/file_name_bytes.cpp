/*
 * Converts file names between bytes and UTF-16 so that a name that is not valid UTF-8 survives the
 * round trip. FromFileName decodes valid sequences and turns each other byte into a lone low
 * surrogate, which ToFileName turns back into that byte. The two cannot be confused, because
 * encoded surrogates count as invalid and so never decode to a lone one.
 */
#include "platform/posix/file_name_bytes.h"

#include <cstdint>

#include "platform/text.h"

namespace platform {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Bytes below 0x80 are valid by themselves, so escapes start at 0xDC80; byte 0xFF becomes 0xDCFF.
bool IsEscapedByte(char16_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

// The length of the valid UTF-8 sequence at the start of `bytes`, 0 when there is none.
std::size_t ValidSequenceLength(std::string_view bytes) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    std::size_t length = 0;
    char32_t cp = 0;
    // The smallest code point that needs the length: C0 AF would give 0x2F, below 0x80, and is
    // refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(bytes[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    const bool valid = cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    return valid ? length : 0;
}

} // namespace

std::u16string FromFileName(std::string_view bytes) {
    std::u16string name;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = ValidSequenceLength(bytes.substr(i));
        if (length == 0) {
            name.push_back(
                static_cast<char16_t>(kEscapeBase + static_cast<std::uint8_t>(bytes[i])));
            // Only one byte is passed over, so a valid sequence right after it is still found.
            ++i;
            continue;
        }
        name += FromUtf8(bytes.substr(i, length));
        i += length;
    }
    return name;
}

std::string ToFileName(std::u16string_view name) {
    std::string bytes;
    std::size_t i = 0;
    while (i < name.size()) {
        const char16_t unit = name[i];
        // Pairs are tested first: in 0xD83D 0xDC80 the low half lies in the escape range but must
        // not become a byte.
        if (IsHighSurrogate(unit) && i + 1 < name.size() && IsLowSurrogate(name[i + 1])) {
            bytes += ToUtf8(name.substr(i, 2));
            i += 2;
            continue;
        }
        if (IsEscapedByte(unit)) {
            bytes.push_back(static_cast<char>(unit - kEscapeBase));
        } else {
            bytes += ToUtf8(name.substr(i, 1));
        }
        ++i;
    }
    return bytes;
}

} // namespace platform
