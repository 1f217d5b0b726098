#pragma once
// The thread's message loop, for an application that goes on after InitInstance.

namespace platform {

// Dispatches messages until a quit request and returns its code. Where there is no window
// system (the POSIX port, whose dialogs run headless) there is nothing to wait for, and it
// returns `pendingCode`, the code of a quit request already made.
int RunMessageLoop(int pendingCode);

// Asks the loop to end with `code`.
void PostQuit(int code);

} // namespace platform
