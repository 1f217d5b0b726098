#pragma once
// Copies a path into a fixed buffer only when the whole of it fits. A cut path names some other
// file or folder, and reading, deleting or writing that one instead is worse than failing.
#include <cstddef>
#include <string_view>

namespace platform {

// Copies `text` and its terminator; when they do not fit, the buffer is emptied and the result is
// false.
bool CopyWhole(char16_t* buffer, std::size_t size, std::u16string_view text);

template <std::size_t N> bool CopyWhole(char16_t (&buffer)[N], std::u16string_view text) {
    return CopyWhole(buffer, N, text);
}

} // namespace platform
