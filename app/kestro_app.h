#pragma once
// The application object: parses the command line when it is built, runs one mode in
// InitInstance and gives the process exit code in ExitInstance.
#include "app/command_line_parser.h"
#include "gui/app_framework.h"

#include <cstdint>
#include <string>

class CKestroApp : public CWinApp {
public:
    // Takes the options from the process's own command line.
    CKestroApp();
    // Takes the options from `commandLine`, the program path first.
    explicit CKestroApp(const std::u16string& commandLine);
    ~CKestroApp() override;

    // Runs the chosen mode to its end and returns FALSE: no message loop follows.
    BOOL InitInstance() override;
    // The windowless modes' own code; in dialog mode the framework's default.
    int ExitInstance() override;

    const Utility::CCommandLineParser& Options() const { return m_cmdLine; }
    bool IsConsoleMode() const { return m_bConsoleMode; }

private:
    void RunHelpRequest();
    void RunDialogMode();
    void RunConsoleMode();

    Utility::CCommandLineParser m_cmdLine;
    std::int32_t m_nExitCode = 0;
    bool m_bConsoleMode = false;
};
