#pragma once
// The application object of our dialog framework: exactly one, a global constructed before the
// entry point runs. The entry point calls InitInstance and then ExitInstance, whose result is the
// process exit code. The program runs all its work inside InitInstance (a modal dialog brings its
// own message loop), so the framework has no loop of its own to run after it.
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

    // Returns FALSE when the application has done its work and only its exit code is left.
    virtual BOOL InitInstance();
    // The default returns the code of the last quit request (0 when there was none).
    virtual int ExitInstance();
};

// The application object, or null before it is constructed and after it is destroyed.
CWinApp* AfxGetApp();

// Records the code that the default ExitInstance returns.
void AfxPostQuitMessage(int nExitCode);

namespace gui {

// The entry points' body: runs the application object and returns the process exit code.
int RunApplication();

} // namespace gui
