// Real dialogs: the Windows dialog manager builds each dialog from its template in the program's
// resources, and one dialog procedure hands every message to the dialog object of the run.
#include "gui/dialog_backend.h"

#include <windows.h>

#include <exception>
#include <vector>

namespace gui {
namespace {

HWND ToHwnd(WindowHandle window) {
    return static_cast<HWND>(window);
}

// What the dialog procedure needs during one modal run.
struct ModalRun {
    // Borrowed from RunModal's caller. The ModalRun itself lives on RunModal's stack, so the
    // address kept in DWLP_USER is good only until DialogBoxParamW returns.
    DialogMessageTarget* target = nullptr;
    std::exception_ptr failure;
};

// The messages whose answer a dialog procedure returns itself rather than through DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
    // The reply to WM_INITDIALOG tells the dialog manager whether to set the default focus, and
    // the reply to WM_QUERYDRAGICON is the icon handle itself.
    return message == WM_INITDIALOG || message == WM_QUERYDRAGICON;
}

INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Here lParam is the ModalRun address that RunModal gave to DialogBoxParamW. It is stored
    // first, so the lookup below already finds it for this same message.
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    }
    auto* run = reinterpret_cast<ModalRun*>(::GetWindowLongPtrW(window, DWLP_USER));
    // Messages before WM_INITDIALOG (WM_SETFONT), and any after a handler failed, get the default.
    if (run == nullptr || run->failure) {
        return FALSE;
    }
    // An exception must not unwind through the system's frames: it ends the dialog and is thrown
    // again once the dialog manager has returned.
    try {
        std::intptr_t result = 0;
        if (!run->target->HandleDialogMessage(window, message, wParam, lParam, result)) {
            // FALSE leaves the message to the dialog manager's own handling.
            return FALSE;
        }
        if (AnswersDirectly(message)) {
            return result;
        }
        ::SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
        // TRUE only says that the message was handled; the sender's answer is taken from
        // DWLP_MSGRESULT, which therefore has to be written first.
        return TRUE;
    } catch (...) {
        // Recorded before EndDialog, so a message that arrives while the dialog closes no longer
        // reaches the target. The -1 never gets to RunModal's caller, which receives the exception
        // instead.
        run->failure = std::current_exception();
        ::EndDialog(window, -1);
        return TRUE;
    }
}

// Spans one BeginPaint and EndPaint pair. EndPaint needs the same PAINTSTRUCT that BeginPaint
// filled, and a copy would end the painting twice.
class Win32PaintSession final : public PaintSession {
public:
    explicit Win32PaintSession(HWND window) : window_(window) {
        context_ = ::BeginPaint(window_, &paint_);
    }
    ~Win32PaintSession() override { ::EndPaint(window_, &paint_); }
    Win32PaintSession(const Win32PaintSession&) = delete;
    Win32PaintSession& operator=(const Win32PaintSession&) = delete;

    DeviceContextHandle Handle() const override { return context_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC context_ = nullptr;
};

class Win32DialogBackend final : public DialogBackend {
public:
    std::intptr_t RunModal(int templateId, WindowHandle parent,
                           DialogMessageTarget& target) override {
        ModalRun run;
        run.target = &target;
        // DialogBoxParamW runs its own message loop and returns only when the dialog has ended, so
        // `run` outlives every message that uses it. The result is what EndModal passed, or -1
        // when the system could not create the dialog.
        const INT_PTR result =
            ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId),
                              ToHwnd(parent), &DialogProcedure, reinterpret_cast<LPARAM>(&run));
        if (run.failure) {
            std::rethrow_exception(run.failure);
        }
        return result;
    }

    void EndModal(WindowHandle dialog, std::intptr_t result) override {
        ::EndDialog(ToHwnd(dialog), result);
    }

    WindowHandle DialogItem(WindowHandle dialog, int id) override {
        return ::GetDlgItem(ToHwnd(dialog), id);
    }

    std::intptr_t Send(WindowHandle window, unsigned message, std::uintptr_t wParam,
                       std::intptr_t lParam) override {
        // Returns only after the receiver has handled the message, so a handler that sends to its
        // own dialog re-enters DialogProcedure.
        return ::SendMessageW(ToHwnd(window), message, wParam, lParam);
    }

    bool Post(WindowHandle window, unsigned message, std::uintptr_t wParam,
              std::intptr_t lParam) override {
        return ::PostMessageW(ToHwnd(window), message, wParam, lParam) != FALSE;
    }

    bool Enable(WindowHandle window, bool enable) override {
        // EnableWindow reports the earlier state, not success: true means the window was disabled
        // before the call.
        return ::EnableWindow(ToHwnd(window), enable ? TRUE : FALSE) != FALSE;
    }

    bool IsEnabled(WindowHandle window) override {
        return ::IsWindowEnabled(ToHwnd(window)) != FALSE;
    }

    // On Windows wchar_t is a 16-bit UTF-16 unit, as char16_t is, so the text is passed without
    // conversion, up to its first null character.
    void SetText(WindowHandle window, const std::u16string& text) override {
        ::SetWindowTextW(ToHwnd(window), reinterpret_cast<const wchar_t*>(text.c_str()));
    }

    std::u16string Text(WindowHandle window) override {
        const int length = ::GetWindowTextLengthW(ToHwnd(window));
        if (length <= 0) {
            return {};
        }
        // One unit more than the text for the terminator: for a length of 5 the buffer holds 6,
        // and GetWindowTextW copies at most 5 and a null.
        std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
        const int copied = ::GetWindowTextW(ToHwnd(window), buffer.data(), length + 1);
        // The reported length may exceed the real one, so the string is cut to the units actually
        // copied.
        return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()),
                              static_cast<std::size_t>(copied > 0 ? copied : 0));
    }

    bool IsMinimized(WindowHandle window) override { return ::IsIconic(ToHwnd(window)) != FALSE; }

    Rect ClientRect(WindowHandle window) override {
        // Starts as zeros, which is what the caller gets if the call fails.
        RECT client{};
        ::GetClientRect(ToHwnd(window), &client);
        return Rect{client.left, client.top, client.right, client.bottom};
    }

    int SystemMetric(int index) override { return ::GetSystemMetrics(index); }

    IconHandle LoadIconResource(int resourceId) override {
        // LoadIconW gives a shared icon that the system owns, so callers must not destroy it.
        return ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId));
    }

    std::unique_ptr<PaintSession> BeginPaint(WindowHandle window) override {
        return std::make_unique<Win32PaintSession>(ToHwnd(window));
    }

    bool DrawIcon(DeviceContextHandle context, int x, int y, IconHandle icon) override {
        return ::DrawIcon(static_cast<HDC>(context), x, y, static_cast<HICON>(icon)) != FALSE;
    }
};

} // namespace

DialogBackend* SystemDialogBackend() {
    // Built on the first call and kept until the program exits, so the pointer may be held; it has
    // no data members, and each run's state lives in its ModalRun.
    static Win32DialogBackend backend;
    return &backend;
}

} // namespace gui
