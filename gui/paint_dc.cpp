#include "gui/paint_dc.h"

CPaintDC::CPaintDC(CWnd* window) {
    platform::DialogBackend* backend = platform::CurrentDialogBackend();
    if (backend != nullptr && window != nullptr && window->m_hWnd != nullptr) {
        session_ = backend->BeginPaint(window->m_hWnd);
    }
}

CPaintDC::~CPaintDC() = default;

platform::DeviceContextHandle CPaintDC::GetSafeHdc() const {
    return session_ ? session_->Handle() : nullptr;
}

BOOL CPaintDC::DrawIcon(int x, int y, platform::IconHandle icon) {
    platform::DialogBackend* backend = platform::CurrentDialogBackend();
    if (backend == nullptr || !session_) {
        return FALSE;
    }
    return backend->DrawIcon(session_->Handle(), x, y, icon) ? TRUE : FALSE;
}

namespace platform {

int GetSystemMetrics(int index) {
    DialogBackend* backend = CurrentDialogBackend();
    return backend != nullptr ? backend->SystemMetric(index) : 0;
}

IconHandle LoadIconResource(int resourceId) {
    DialogBackend* backend = CurrentDialogBackend();
    return backend != nullptr ? backend->LoadIconResource(resourceId) : nullptr;
}

} // namespace platform
