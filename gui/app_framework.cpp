#include "gui/app_framework.h"

namespace {

// Plain pointers, constant-initialised: the application registers itself during static
// initialisation, in whatever order the globals are built.
CWinApp* g_application = nullptr;
int g_quitCode = 0;

} // namespace

CWinApp::CWinApp() {
    g_application = this;
}

CWinApp::~CWinApp() {
    if (g_application == this) {
        g_application = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return g_quitCode;
}

CWinApp* AfxGetApp() {
    return g_application;
}

void AfxPostQuitMessage(int nExitCode) {
    g_quitCode = nExitCode;
}

namespace gui {

int RunApplication() {
    CWinApp* application = AfxGetApp();
    if (application == nullptr) {
        return -1;
    }
    application->InitInstance();
    return application->ExitInstance();
}

} // namespace gui
