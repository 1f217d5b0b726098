#pragma once
// Text for the user on the console the program was started from, where there is one.
#include <string_view>

namespace platform {

enum class ConsoleStream { Output, Error };

// Windows: a redirected standard handle gets UTF-8; otherwise the parent's console is attached
// and written to. A program started with neither writes nothing and never opens a console window.
// POSIX: standard output or standard error, as UTF-8.
void WriteConsoleText(std::u16string_view text, ConsoleStream stream = ConsoleStream::Output);

} // namespace platform
