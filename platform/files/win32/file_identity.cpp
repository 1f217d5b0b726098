#include "platform/files/file_identity.h"

#include <string>
#include <windows.h>

namespace platform {

// Opened with no access and every sharing, so no other program's use of the file is disturbed;
// the flag lets a folder be opened too.
bool IdentifyFile(std::u16string_view path, FileIdentity* identity) {
    const std::wstring wide =
        path.empty() ? std::wstring(L".") : std::wstring(path.begin(), path.end());
    HANDLE h =
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    const bool known =
        ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &data) != FALSE;
    ::CloseHandle(h);
    if (!known) {
        return false;
    }
    identity->volume = data.dwVolumeSerialNumber;
    identity->index = (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
    return true;
}

} // namespace platform
