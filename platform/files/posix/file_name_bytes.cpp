/*
 * Converts file names to UTF-16 and back, one sequence at a time, so that bytes that are not UTF-8
 * survive the round trip.
 */
#include "platform/files/posix/file_name_bytes.h"

#include <cstdint>

#include "platform/text/text.h"

namespace platform {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Starts at 0x80 because a byte below that is valid UTF-8 by itself and is never escaped.
bool IsEscapedByte(char16_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

} // namespace

std::u16string FromFileName(std::string_view bytes) {
    std::u16string name;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Utf8Sequence sequence = DecodeUtf8(bytes.substr(i));
        if (!sequence.valid) {
            // Byte 0xE9 becomes 0xDCE9; without the unsigned cast, a signed char would give
            // 0xDBE9, which is not recognised on the way back.
            name.push_back(
                static_cast<char16_t>(kEscapeBase + static_cast<std::uint8_t>(bytes[i])));
            ++i;
            continue;
        }
        AppendUtf16(name, sequence.codePoint);
        i += sequence.length;
    }
    return name;
}

std::string ToFileName(std::u16string_view name) {
    std::string bytes;
    std::size_t i = 0;
    while (i < name.size()) {
        const char16_t unit = name[i];
        // Pairs are tested first, because the low half of a real one can look like an escaped
        // byte: U+1F480 is D83D DC80.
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
