#include "platform/user/desktop_folder.h"

#include "platform/win32/system_function.h"

#include <windows.h>

#include <shlobj.h>

namespace platform {

std::u16string DesktopFolder() {
    static const auto getSpecialFolderPath =
        win32::SystemFunction<decltype(::SHGetSpecialFolderPathW)>(L"shell32.dll",
                                                                   "SHGetSpecialFolderPathW");
    wchar_t path[MAX_PATH] = {};
    if (!getSpecialFolderPath(nullptr, path, CSIDL_DESKTOP, FALSE)) {
        return {};
    }
    return std::u16string(reinterpret_cast<const char16_t*>(path));
}

} // namespace platform
