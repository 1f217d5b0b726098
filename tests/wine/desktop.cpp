// Asks for the desktop window. Under Wine the first program of a prefix to do so starts the
// desktop process (explorer) with its own environment; run first, with the test run's display, it
// puts the desktop of the whole run on that display whatever order the tests run in.
// With "hold" it then stays until the server is stopped: the desktop process ends a moment after
// its last program does, and each program after that would start a new one, which keeps the
// runner's output open until it ends (about a second per program started).
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (::GetDesktopWindow() == nullptr) {
        return 1;
    }
    if (argc > 1 && std::wcscmp(argv[1], L"hold") == 0) {
        ::Sleep(INFINITE);
    }
    return 0;
}
