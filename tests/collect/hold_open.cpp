// Holds a file open without sharing, as another program may hold a log it is still writing,
// until its standard input ends. Once the file is open it creates the marker file, which a test
// can wait for (output through Wine's pipes may be held back in a buffer).
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hold_open FILE MARKER\n");
        return 2;
    }
    HANDLE file = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_open: cannot open the file (error %lu)\n", ::GetLastError());
        return 1;
    }
    HANDLE marker = ::CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_open: cannot create the marker (error %lu)\n", ::GetLastError());
        ::CloseHandle(file);
        return 1;
    }
    ::CloseHandle(marker);
    while (std::getchar() != EOF) {
    }
    ::CloseHandle(file);
    return 0;
}
