/*
 * Returns the working directory as UTF-16, or an empty string on failure.
 */
#include "platform/process/current_directory.h"

#include "platform/paths/path_buffer.h"

#include <windows.h>

namespace platform {

std::u16string CurrentDirectory() {
    wchar_t buffer[kMaxPath] = {};
    const DWORD length = ::GetCurrentDirectoryW(kMaxPath, buffer);
    // When the buffer is too small, the call returns the size needed, not zero.
    if (length == 0 || length >= kMaxPath) {
        return {};
    }
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
}

} // namespace platform
