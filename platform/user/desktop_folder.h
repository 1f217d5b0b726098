#pragma once
// The user's Desktop folder, where the collector dialogs write their archives.
#include <string>

namespace platform {

// Windows: SHGetSpecialFolderPathW with CSIDL_DESKTOP, no owner window, no creation; empty when
// the lookup fails. POSIX: $XDG_DESKTOP_DIR, else the home folder's "Desktop".
std::u16string DesktopFolder();

} // namespace platform
