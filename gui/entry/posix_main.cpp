// Entry point of the Linux port: the global application object already exists and read the
// command line from /proc during static initialisation; running it gives the exit code.
#include "gui/app_framework.h"

#include <csignal>

int main() {
    // Everything the program writes to a pipe is a courtesy (the help text, the console line):
    // a reader that went away must not end the run or change its exit code.
    std::signal(SIGPIPE, SIG_IGN);
    return gui::RunApplication();
}
