#pragma once
// The whole command-line text of the process, the program path included.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text the process was started with. Empty when the system gives none. Safe to call during
// static initialisation: the application object parses it before the entry point runs.
std::u16string ProcessCommandLine();

// Rebuilds one command-line text from separate arguments (the first is the program path), so
// that the option tokeniser sees each argument as the user meant it: the program path is quoted
// so its folders never read as options, and a value after the first colon that holds a hyphen,
// slash or space is quoted so it is not cut there. Empty arguments are dropped.
std::u16string JoinCommandLine(const std::vector<std::u16string>& arguments);

// The text after the program path that starts a command line, read by the system's rule: a
// quoted path runs to the closing quote, an unquoted one to the first space or tab. The path is
// never options, whatever its folders are called ("C:/Tools/h/kestro.exe" is no help request).
std::u16string_view ArgumentsAfterProgramPath(std::u16string_view commandLine);

} // namespace platform
