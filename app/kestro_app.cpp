#include "app/kestro_app.h"

#include "app/dialog_mode.h"
#include "app/run_mode.h"
#include "app/usage_text.h"
#include "collect/console_collection.h"
#include "gui/common_controls.h"
#include "platform/process/command_line.h"
#include "platform/process/console.h"
#include "platform/user/ui_language.h"

CKestroApp::CKestroApp() : CKestroApp(platform::ProcessCommandLine()) {}

// The program path is cut off first because its slashes, hyphens and spaces would otherwise be
// parsed as option separators.
CKestroApp::CKestroApp(const std::u16string& commandLine)
    : m_cmdLine(std::u16string(platform::ArgumentsAfterProgramPath(commandLine))) {}

CKestroApp::~CKestroApp() = default;

BOOL CKestroApp::InitInstance() {
    gui::InitCommonControls(gui::kCommonControlsWin95Classes);
    CWinApp::InitInstance();
    switch (ChooseRunMode(m_cmdLine)) {
    case RunMode::HelpRequest:
        RunHelpRequest();
        break;
    case RunMode::DialogMode:
        RunDialogMode();
        break;
    case RunMode::ConsoleRun:
        RunConsoleMode();
        break;
    }
    return FALSE;
}

int CKestroApp::ExitInstance() {
    if (m_bConsoleMode) {
        return m_nExitCode;
    }
    m_nExitCode = CWinApp::ExitInstance();
    return m_nExitCode;
}

void CKestroApp::RunHelpRequest() {
    m_bConsoleMode = true;
    m_nExitCode = 0;
    // Only where there is a console to read it: a help request never opens a window.
    platform::WriteConsoleText(BuildUsageText());
}

void CKestroApp::RunDialogMode() {
    m_bConsoleMode = false;
    RunCollectorDialog(ChooseDialogLanguage(platform::UserDefaultUILanguage()));
}

void CKestroApp::RunConsoleMode() {
    m_bConsoleMode = true;
    const BaseFolderOption baseFolder{m_cmdLine.FindOption(u"basedir")};
    const ArchivePathOption archivePath{m_cmdLine.FindOption(u"out")};
    const GameCodeOption gameCode{m_cmdLine.FindOption(u"game").value_or(std::u16string())};
    m_nExitCode = RunConsoleCollection(archivePath, gameCode, baseFolder);
}
