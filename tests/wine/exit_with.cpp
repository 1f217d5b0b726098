// Ends with the exit code given as its one argument (decimal, all 32 bits): the fixture that
// shows whether a wrapper passes exit codes on or loses them.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    const unsigned long code = argc > 1 ? std::wcstoul(argv[1], nullptr, 10) : 0;
    ::ExitProcess(static_cast<UINT>(code));
}
