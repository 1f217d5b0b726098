#include "platform/shell/shell_open.h"

#include "platform/text/text.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

// xdg-open is started in a grandchild: the child that made it ends at once and is reaped here,
// so the opener runs on by itself and leaves no zombie behind, and nothing waits for the file
// manager.
void SystemShellOpen(const std::u16string& path) {
    const std::string target = ToUtf8(path);
    const pid_t child = ::fork();
    if (child < 0) {
        return;
    }
    if (child == 0) {
        if (::fork() == 0) {
            char program[] = "xdg-open";
            char* arguments[] = {program, const_cast<char*>(target.c_str()), nullptr};
            ::execvp(program, arguments);
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace platform
