#pragma once
// The application object of our dialog framework: exactly one, a global constructed before the
// entry point runs. The entry point calls InitInstance; when that declines (returns FALSE) no
// message loop runs and ExitInstance gives the process exit code.
class CWnd; // defined by the dialog framework

using BOOL = int;
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Returns TRUE to go on into the message loop.
    virtual BOOL InitInstance();
    // Pumps messages until the quit request, then runs ExitInstance.
    virtual int Run();
    // The default returns the code of the last quit request (0 when there was none).
    virtual int ExitInstance();

    CWnd* m_pMainWnd = nullptr;
};

// The application object, or null before it is constructed and after it is destroyed.
CWinApp* AfxGetApp();

// Records the code that the default ExitInstance returns, as a quit message's code would.
void AfxPostQuitMessage(int nExitCode);

namespace platform {

// The entry points' body: runs the application object and returns the process exit code.
int RunApplication();

} // namespace platform
