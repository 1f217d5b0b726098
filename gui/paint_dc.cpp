/*
 * Paints a window through whichever dialog backend is current: construction opens a paint session,
 * drawing uses its device context, and destruction releases the session.
 */
#include "gui/paint_dc.h"

CPaintDC::CPaintDC(CWnd* window) {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    // If this check fails the session stays null, and the object then gives a null handle and
    // refuses to draw icons.
    if (backend != nullptr && window != nullptr && window->m_hWnd != nullptr) {
        session_ = backend->BeginPaint(window->m_hWnd);
    }
}

CPaintDC::~CPaintDC() = default;

gui::DeviceContextHandle CPaintDC::GetSafeHdc() const {
    return session_ ? session_->Handle() : nullptr;
}

BOOL CPaintDC::DrawIcon(int x, int y, gui::IconHandle icon) {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    if (backend == nullptr || !session_) {
        return FALSE;
    }
    return backend->DrawIcon(session_->Handle(), x, y, icon) ? TRUE : FALSE;
}

namespace gui {

int GetSystemMetrics(int index) {
    DialogBackend* backend = CurrentDialogBackend();
    return backend != nullptr ? backend->SystemMetric(index) : 0;
}

IconHandle LoadIconResource(int resourceId) {
    DialogBackend* backend = CurrentDialogBackend();
    return backend != nullptr ? backend->LoadIconResource(resourceId) : nullptr;
}

} // namespace gui
