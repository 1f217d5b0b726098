// Entry point of the Linux port: the global application object already exists and read the
// command line from /proc during static initialisation; running it gives the exit code.
#include "gui/app_framework.h"

int main() {
    return gui::RunApplication();
}
