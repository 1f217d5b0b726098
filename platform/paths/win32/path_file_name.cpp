#include "platform/paths/path_file_name.h"

#include "platform/win32/system_function.h"

#include <windows.h>

#include <shlwapi.h>

namespace platform {

const char16_t* FindFileName(const char16_t* path) {
    static const auto pathFindFileName =
        win32::SystemFunction<decltype(::PathFindFileNameW)>(L"shlwapi.dll", "PathFindFileNameW");
    return reinterpret_cast<const char16_t*>(
        pathFindFileName(reinterpret_cast<const wchar_t*>(path)));
}

} // namespace platform
