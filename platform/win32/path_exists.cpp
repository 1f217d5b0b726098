/*
 * Asks the shell helper, for which a folder exists just as a file does.
 */
#include "platform/path_exists.h"

#include <windows.h>

#include <shlwapi.h>

namespace platform {

bool PathExists(const char16_t* path) {
    return ::PathFileExistsW(reinterpret_cast<const wchar_t*>(path));
}

} // namespace platform
