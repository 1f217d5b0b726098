// Holds a file open as another program may hold a log it is still writing, until its standard
// input ends: without sharing, or with --share sharing reading and writing as a logger does, and
// then appending a line to it. Once the file is held it creates the marker file, which a test can
// wait for (output through Wine's pipes may be held back in a buffer).
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr char kAppended[] = "appended while held open\r\n";

// A logger's append: at the end, flushed, the handle kept.
bool Append(HANDLE file) {
    DWORD written = 0;
    return ::SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
           ::WriteFile(file, kAppended, sizeof kAppended - 1, &written, nullptr) &&
           written == sizeof kAppended - 1 && ::FlushFileBuffers(file);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const bool shared = argc == 4 && std::wcscmp(argv[1], L"--share") == 0;
    if (argc != 3 && !shared) {
        std::fprintf(stderr, "usage: hold_open [--share] FILE MARKER\n");
        return 2;
    }
    const wchar_t* path = argv[argc - 2];
    const wchar_t* markerPath = argv[argc - 1];
    const DWORD sharing = shared ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    HANDLE file = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_open: cannot open the file (error %lu)\n", ::GetLastError());
        return 1;
    }
    if (shared && !Append(file)) {
        std::fprintf(stderr, "hold_open: cannot append to the file (error %lu)\n",
                     ::GetLastError());
        ::CloseHandle(file);
        return 1;
    }
    HANDLE marker = ::CreateFileW(markerPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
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
