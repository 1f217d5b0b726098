#pragma once
// Opening a path in the shell, as the user would by double-clicking it: a folder opens in the
// file manager.
#include <functional>
#include <string>

namespace platform {

// Windows: ShellExecuteW with no owner window, the verb "open", no parameters, no working folder
// and SW_SHOW. POSIX: xdg-open with the path as its one argument, started without a shell and
// not waited for. The result is not reported: the shell tells the user itself.
void ShellOpen(const std::u16string& path);

// The system's own opener, which ShellOpen uses unless a test has put another in its place.
void SystemShellOpen(const std::u16string& path);

using ShellOpener = std::function<void(const std::u16string& path)>;

// Puts `opener` in place of the system's (an empty one restores it) and returns the one before.
ShellOpener SetShellOpener(ShellOpener opener);

} // namespace platform
