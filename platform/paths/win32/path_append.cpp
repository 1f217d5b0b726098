#include "platform/paths/path_append.h"

#include "platform/win32/system_function.h"

#include <windows.h>

#include <shlwapi.h>

namespace platform {

bool AppendPath(PathBuffer& path, const char16_t* more) {
    static const auto pathAppend =
        win32::SystemFunction<decltype(::PathAppendW)>(L"shlwapi.dll", "PathAppendW");
    return pathAppend(reinterpret_cast<wchar_t*>(path.data()),
                      reinterpret_cast<const wchar_t*>(more));
}

} // namespace platform
