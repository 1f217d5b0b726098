#include "platform/paths/path_append.h"

#include <windows.h>

#include <shlwapi.h>

namespace platform {

bool AppendPath(char16_t* path, const char16_t* more) {
    return ::PathAppendW(reinterpret_cast<wchar_t*>(path), reinterpret_cast<const wchar_t*>(more));
}

} // namespace platform
