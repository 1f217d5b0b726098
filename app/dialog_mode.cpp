#include "app/dialog_mode.h"

#include <memory>

#include "gui/app_framework.h"
#include "gui/dialog_backend.h"
#include "platform/process/console.h"
#include "ui/kestro_dlg.h"
#include "ui/kestro_en_dlg.h"

namespace {

// The Linux port has no window system of its own: it says how to collect without the dialog
// and ends with a code that is not success.
constexpr int kNoDialogsExitCode = 2;

std::unique_ptr<CDialog> CreateCollectorDialog(DialogLanguage language) {
    if (language == DialogLanguage::Korean) {
        return std::make_unique<CKestroDlg>();
    }
    return std::make_unique<CKestroEnDlg>();
}

} // namespace

void RunCollectorDialog(DialogLanguage language) {
    if (!gui::DialogsAvailable()) {
        platform::WriteConsoleText(
            u"kestro: the collector dialogs need the Windows build; for a console run give a game "
            u"code, for example: kestro -game:TKT -basedir:\"$HOME/Games/TKT\"\n",
            platform::ConsoleStream::Error);
        AfxPostQuitMessage(kNoDialogsExitCode);
        return;
    }
    CreateCollectorDialog(language)->DoModal();
}
