// A program that does what kestro.exe does not: it imports the shell's path helpers the usual way
// and starts without keeping DLL search to the system folder. Run beside planted DLLs, it shows
// that the plants would be loaded, so a test in which kestro.exe loads none of them proves
// something.
#include <windows.h>
#include <shlwapi.h>

int wmain() {
    return ::PathFindFileNameW(L"C:\\folder\\file.txt") != nullptr ? 0 : 1;
}
