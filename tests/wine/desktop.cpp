// Asks for the desktop window and ends. Under Wine the first program of a prefix to do so starts
// the desktop process (explorer) with its own environment; run first, with the test run's
// display, it puts the desktop of the whole run on that display whatever order the tests run in.
#include <windows.h>

int wmain() {
    return ::GetDesktopWindow() != nullptr ? 0 : 1;
}
