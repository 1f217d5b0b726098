/*
 * Writes text to the standard output or error handle, and falls back to the parent's console when
 * there is no usable handle. Consoles take the UTF-16 text directly, while files and pipes get
 * UTF-8 bytes. A failed write is not reported.
 */
#include "platform/process/console.h"

#include "platform/text/text.h"

#include <windows.h>

#include <string>

namespace platform {
namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    // GetConsoleMode fails on a handle that is not a console, such as a file or pipe, and that
    // failure is the test.
    return ::GetConsoleMode(handle, &mode) != 0;
}

void WriteToConsole(HANDLE console, std::u16string_view text) {
    DWORD written = 0;
    ::WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void WriteToFile(HANDLE file, std::u16string_view text) {
    const std::string bytes = ToUtf8(text);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// A GUI program has no console of its own; borrowing the parent's never opens a window.
HANDLE ParentConsole() {
    // The static makes the attach run once, on first use; a failure is remembered too, so later
    // calls do not try again.
    static const HANDLE console = [] {
        if (!::AttachConsole(ATTACH_PARENT_PROCESS)) {
            return INVALID_HANDLE_VALUE;
        }
        return ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    }();
    return console;
}

} // namespace

void WriteConsoleText(std::u16string_view text, ConsoleStream stream) {
    const DWORD which = stream == ConsoleStream::Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    const HANDLE inherited = ::GetStdHandle(which);
    if (inherited != INVALID_HANDLE_VALUE && inherited != nullptr) {
        // Redirected to a file or pipe, or a console already ours.
        IsConsole(inherited) ? WriteToConsole(inherited, text) : WriteToFile(inherited, text);
        return;
    }
    const HANDLE console = ParentConsole();
    if (console != INVALID_HANDLE_VALUE) {
        WriteToConsole(console, text);
    }
}

} // namespace platform
