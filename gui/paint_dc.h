#pragma once
// Painting in the dialog framework: a paint device context for the window being painted, the
// system's metrics and the program's icons.
#include <memory>

#include "gui/dialog_backend.h"
#include "gui/wnd.h"

class CPaintDC {
public:
    // Starts painting `window`; the painting ends when the object goes away.
    explicit CPaintDC(CWnd* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    gui::DeviceContextHandle GetSafeHdc() const;
    BOOL DrawIcon(int x, int y, gui::IconHandle icon);

private:
    std::unique_ptr<gui::PaintSession> session_;
};

namespace gui {

// GetSystemMetrics of the backend in use; 0 without one.
int GetSystemMetrics(int index);

// The icon resource `resourceId` of the program (LoadIconW on its own module); null without one.
IconHandle LoadIconResource(int resourceId);

} // namespace gui
