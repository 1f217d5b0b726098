#include "app/dialog_mode.h"

#include "platform/app_framework.h"
#include "platform/console.h"

// The dialogs are not part of the program yet: say so, and end with a code that is not success,
// so nobody mistakes a start in this mode for a working one.
void RunCollectorDialog(CWinApp& /*application*/, DialogLanguage /*language*/) {
    platform::WriteConsoleText(u"Kestro: the collector dialog is not built yet.\n",
                               platform::ConsoleStream::Error);
    AfxPostQuitMessage(1);
}
