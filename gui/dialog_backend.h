#pragma once
// The window system under the dialog framework. The framework's classes (gui/wnd.h,
// gui/dialog.h) reach windows only through the backend in use: on Windows the real dialog
// manager (gui/win32/), in the native tests the headless one (gui/headless/), which keeps
// the same controls as plain objects. The Linux port has none: there are no dialogs there.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/window_types.h"
#include "platform/seam.h"

namespace gui {

// Receives the messages of the dialog window during a modal run: the dialog object.
class DialogMessageTarget {
public:
    // Handles one message sent to the dialog window `dialog`; WM_INITDIALOG comes first. False
    // leaves the message to the system's default handling. `result` is the answer to a query
    // (WM_INITDIALOG, WM_QUERYDRAGICON).
    virtual bool HandleDialogMessage(WindowHandle dialog, unsigned message, std::uintptr_t wParam,
                                     std::intptr_t lParam, std::intptr_t& result) = 0;

protected:
    ~DialogMessageTarget() = default;
};

// A window being painted; painting ends when the object goes away.
class PaintSession {
public:
    virtual ~PaintSession() = default;
    virtual DeviceContextHandle Handle() const = 0;
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;

    // Creates the dialog of template `templateId`, hands its messages to `target` until the dialog
    // is ended, and returns the result it was ended with (-1 when it could not be created).
    virtual std::intptr_t RunModal(int templateId, WindowHandle parent,
                                   DialogMessageTarget& target) = 0;
    virtual void EndModal(WindowHandle dialog, std::intptr_t result) = 0;

    virtual WindowHandle DialogItem(WindowHandle dialog, int id) = 0;
    virtual std::intptr_t Send(WindowHandle window, unsigned message, std::uintptr_t wParam,
                               std::intptr_t lParam) = 0;
    // Queues a message for the window's own thread, which handles it when its loop next runs,
    // and returns at once. Any thread may call it; false when the window is gone.
    virtual bool Post(WindowHandle window, unsigned message, std::uintptr_t wParam,
                      std::intptr_t lParam) = 0;
    // Returns whether the window was disabled before, as EnableWindow does.
    virtual bool Enable(WindowHandle window, bool enable) = 0;
    virtual bool IsEnabled(WindowHandle window) = 0;
    virtual void SetText(WindowHandle window, const std::u16string& text) = 0;
    virtual std::u16string Text(WindowHandle window) = 0;
    virtual bool IsMinimized(WindowHandle window) = 0;
    virtual Rect ClientRect(WindowHandle window) = 0;

    virtual int SystemMetric(int index) = 0;
    virtual IconHandle LoadIconResource(int resourceId) = 0;
    virtual std::unique_ptr<PaintSession> BeginPaint(WindowHandle window) = 0;
    virtual bool DrawIcon(DeviceContextHandle context, int x, int y, IconHandle icon) = 0;
};

// The backend of the system this build runs on, or null where there is no window system.
DialogBackend* SystemDialogBackend();

// The backend in use: the one set by SetDialogBackend, else the system's. May be null.
DialogBackend* CurrentDialogBackend();

// Puts `backend` in place of the system's (null restores it) and returns the one set before.
DialogBackend* SetDialogBackend(DialogBackend* backend);

// Whether dialogs can be shown at all.
bool DialogsAvailable();

// Sets a backend for as long as the object lives (tests).
using ScopedDialogBackend = platform::ScopedSeam<DialogBackend, SetDialogBackend>;

} // namespace gui
