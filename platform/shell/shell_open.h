#pragma once
// Opening a path in the shell, as the user would by double-clicking it: a folder opens in the
// file manager.
#include <string>

#include "platform/seam.h"

namespace platform {

// Windows: ShellExecuteW with no owner window, the verb "open", no parameters, no working folder
// and SW_SHOW. POSIX: xdg-open with the path as its one argument, started without a shell and
// not waited for. The result is not reported: the shell tells the user itself.
void ShellOpen(const std::u16string& path);

class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    virtual void Open(const std::u16string& path) = 0;
};

// The system's own opener, which ShellOpen uses unless a test has put another in its place.
ShellOpener& SystemShellOpener();
ShellOpener* SetShellOpener(ShellOpener* opener);
using ScopedShellOpener = ScopedSeam<ShellOpener, SetShellOpener>;

// What the system's opener does, in win32/ or posix/.
void SystemShellOpen(const std::u16string& path);

} // namespace platform
