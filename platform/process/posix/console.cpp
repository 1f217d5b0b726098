/*
 * Converts UTF-16 text to UTF-8 and writes it to standard output or standard error, giving up
 * silently when a write fails.
 */
#include "platform/process/console.h"

#include "platform/text/text.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

void WriteConsoleText(std::u16string_view text, ConsoleStream stream) {
    const int fd = stream == ConsoleStream::Error ? STDERR_FILENO : STDOUT_FILENO;
    const std::string bytes = ToUtf8(text);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return; // nobody is listening; the text is only a courtesy
        }
        // A write may take only part of the bytes, so the next one resumes after them.
        done += static_cast<std::size_t>(wrote);
    }
}

} // namespace platform
