/*
 * Has the shell write the Desktop path into a MAX_PATH buffer and copies it up to its terminator.
 */
#include "platform/user/desktop_folder.h"

#include <windows.h>

#include <shlobj.h>

namespace platform {

std::u16string DesktopFolder() {
    wchar_t path[MAX_PATH] = {};
    if (!::SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOP, FALSE)) {
        return {};
    }
    return std::u16string(reinterpret_cast<const char16_t*>(path));
}

} // namespace platform
