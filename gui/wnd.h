#pragma once
// Windows of the dialog framework: the base of every object that handles events, a window, and a
// list box. They act through the dialog backend in use (gui/dialog_backend.h); with none,
// every operation does nothing and answers 0.
//
// Some members are named like Windows API functions that <windows.h> turns into macros
// (SendMessage, PostMessage, SetWindowText, GetWindowText), so this header never shares a file
// with it.
#if defined(SendMessage) || defined(SendDlgItemMessage) || defined(PostMessage) ||                 \
    defined(SetWindowText) || defined(GetWindowText)
#error "gui/wnd.h cannot be used together with <windows.h>"
#endif

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gui/app_framework.h"
#include "gui/message_map.h"

// The framework's string: UTF-16 text.
using CString = std::u16string;

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget();
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

protected:
    // The class's event table; null for a class that handles nothing.
    virtual const gui::MessageMap* GetMessageMap() const;
};

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    gui::WindowHandle GetSafeHwnd() const { return m_hWnd; }

    // The child window with identifier `id`, or null. The object belongs to this window and stays
    // valid while it lives.
    CWnd* GetDlgItem(int id) const;
    // Returns nonzero when the window was disabled before.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    std::intptr_t SendMessage(unsigned message, std::uintptr_t wParam = 0,
                              std::intptr_t lParam = 0) const;
    // Queues the message for this window's thread; FALSE when it could not be queued.
    BOOL PostMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) const;
    // A call that posts `message` to this window from any thread, for work that runs off the
    // window's thread and must not touch the window itself. It stays safe to call after the
    // window is gone, when it does nothing.
    std::function<void()> MessagePoster(unsigned message) const;
    // SendMessage to the child window `id`; 0 when there is none.
    std::intptr_t SendDlgItemMessage(int id, unsigned message, std::uintptr_t wParam = 0,
                                     std::intptr_t lParam = 0) const;
    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    BOOL IsIconic() const;
    void GetClientRect(gui::Rect* rect) const;
    // The first identifier from `firstId` to `lastId`, scanning upwards, whose button is checked;
    // 0 when none is.
    int GetCheckedRadioButton(int firstId, int lastId) const;

    gui::WindowHandle m_hWnd = nullptr;

protected:
    // Leaves the message being handled to the system's default handling as well.
    void Default();
    // The default painting.
    void OnPaint();

    // Runs the event table for one message; false when the message is left to the default.
    bool DispatchEvent(const gui::Event& event, std::intptr_t& result);
    void ForgetDialogItems();

private:
    mutable std::map<int, std::unique_ptr<CWnd>> m_dialogItems;
    bool m_defaultRequested = false;
};

class CListBox : public CWnd {
public:
    // The new line's index, or a negative value on failure.
    int AddString(const CString& text);
    void ResetContent();
    int GetCount() const;
    CString GetText(int index) const;
};
