/*
 * Lets PathAppendW edit the buffer in place; that call expects room for MAX_PATH units, which is
 * 260 like kMaxPath.
 */
#include "platform/paths/path_append.h"

#include <windows.h>

#include <shlwapi.h>

namespace platform {

bool AppendPath(PathBuffer& path, const char16_t* more) {
    return ::PathAppendW(reinterpret_cast<wchar_t*>(path.data()),
                         reinterpret_cast<const wchar_t*>(more));
}

} // namespace platform
