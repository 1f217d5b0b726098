/*
 * Tests the length before copying and keeps one unit for the terminator: 259 units fit a buffer of
 * 260, 260 do not.
 */
#include "platform/paths/copy_whole.h"

#include "platform/text/bounded_text.h"

namespace platform {

bool CopyWhole(char16_t* buffer, std::size_t size, std::u16string_view text) {
    if (size == 0) {
        return false;
    }
    if (text.size() >= size) {
        buffer[0] = u'\0';
        return false;
    }
    CopyBounded(buffer, size, text);
    return true;
}

} // namespace platform
