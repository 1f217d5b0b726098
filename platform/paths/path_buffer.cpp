/*
 * Both functions share one length test: 259 units fit and 260 do not, as the terminator needs the
 * last place.
 */
#include "platform/paths/path_buffer.h"

namespace platform {

bool PathBuffer::Assign(std::u16string_view path) {
    // The old path goes first, so the new one must not be a view of this buffer.
    Clear();
    return AppendWhole(path);
}

bool PathBuffer::AppendWhole(std::u16string_view text) {
    const std::size_t length = view().size();
    if (length + text.size() >= kMaxPath) {
        Clear();
        return false;
    }
    text.copy(units_ + length, text.size());
    units_[length + text.size()] = u'\0';
    return true;
}

} // namespace platform
