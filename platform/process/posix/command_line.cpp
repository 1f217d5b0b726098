/*
 * Reads the process's arguments from /proc/self/cmdline, where each ends in a null byte, splits
 * them there and has JoinCommandLine make one text of them. When the file cannot be opened, the
 * text is empty.
 */
#include "platform/process/command_line.h"

#include "platform/text/text.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Plain system calls: this runs while static objects are still being constructed.
std::string ReadWholeFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // Stops at the end of the file and at an error alike; what was read before an error is
        // kept.
        if (got <= 0) {
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

std::vector<std::u16string> SplitArguments(const std::string& bytes) {
    std::vector<std::u16string> arguments;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        arguments.push_back(FromUtf8(std::string_view(bytes).substr(start, end - start)));
        // Steps past the null byte, so "a", null, "b", null gives two arguments and no empty
        // third.
        start = end + 1;
    }
    return arguments;
}

} // namespace

std::u16string ProcessCommandLine() {
    return JoinCommandLine(SplitArguments(ReadWholeFile("/proc/self/cmdline")));
}

} // namespace platform
