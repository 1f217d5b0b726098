// Writes the command line of its own process, as the POSIX port rebuilds it, to standard output
// (UTF-8, no line end). process_command_line_test starts it with arguments of its own choosing.
#include <cstdio>
#include <string>

#include "platform/process/command_line.h"
#include "platform/text/text.h"

int main() {
    const std::string text = platform::ToUtf8(platform::ProcessCommandLine());
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
