// Entry point of the Windows program (GUI subsystem, Unicode): the global application object
// already exists and holds the parsed command line; running it gives the exit code.
#include "gui/app_framework.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    return gui::RunApplication();
}
