/*
 * The failure value has all its bits set, the folder bit among them, so it must be ruled out
 * before that bit is tested.
 */
#include "platform/files/path_is_folder.h"

#include <windows.h>

namespace platform {

bool PathIsFolder(const char16_t* path) {
    const DWORD attributes = ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace platform
