/*
 * Leaves the search to PathFindFileNameW; the casts change only the unit's type, since wchar_t is
 * also 16 bits wide on Windows.
 */
#include "platform/paths/path_file_name.h"

#include <windows.h>

#include <shlwapi.h>

namespace platform {

const char16_t* FindFileName(const char16_t* path) {
    return reinterpret_cast<const char16_t*>(
        ::PathFindFileNameW(reinterpret_cast<const wchar_t*>(path)));
}

} // namespace platform
