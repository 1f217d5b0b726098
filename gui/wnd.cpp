/*
 * Turns window operations into calls on the current dialog backend and runs a class's event table
 * for incoming messages. Operations check for a backend and a window handle when called and fall
 * back to a zero or empty answer. Child windows are reached through wrapper objects made on demand
 * and kept by identifier in their parent. Default and DispatchEvent share a flag through which a
 * handler can ask for the system's handling as well. The list box operations are built on
 * SendMessage alone.
 */
#include "gui/wnd.h"

#include <vector>

#include "gui/dialog_backend.h"

CCmdTarget::~CCmdTarget() = default;

// With no table, DispatchEvent answers false and the message goes to the default.
const gui::MessageMap* CCmdTarget::GetMessageMap() const {
    return nullptr;
}

CWnd::CWnd() = default;

CWnd::~CWnd() = default;

CWnd* CWnd::GetDlgItem(int id) const {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    if (backend == nullptr || m_hWnd == nullptr) {
        return nullptr;
    }
    // The backend is asked on every call, so a control that no longer exists gives null even if a
    // wrapper for it was made earlier.
    gui::WindowHandle item = backend->DialogItem(m_hWnd, id);
    if (item == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CWnd>& wrapper = m_dialogItems[id];
    if (!wrapper) {
        wrapper = std::make_unique<CWnd>();
    }
    // The wrapper is reused but its handle is refreshed, because the same identifier may now name
    // a new window. Earlier pointers to the wrapper see the new handle too.
    wrapper->m_hWnd = item;
    return wrapper.get();
}

BOOL CWnd::EnableWindow(BOOL enable) {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    if (backend == nullptr || m_hWnd == nullptr) {
        return FALSE;
    }
    return backend->Enable(m_hWnd, enable != FALSE) ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    if (backend == nullptr || m_hWnd == nullptr) {
        return FALSE;
    }
    return backend->IsEnabled(m_hWnd) ? TRUE : FALSE;
}

std::intptr_t CWnd::SendMessage(unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam) const {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    if (backend == nullptr || m_hWnd == nullptr) {
        return 0;
    }
    return backend->Send(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    if (backend == nullptr || m_hWnd == nullptr) {
        return FALSE;
    }
    return backend->Post(m_hWnd, message, wParam, lParam) ? TRUE : FALSE;
}

// The backend and the handle are taken now, on the window's thread: the object may change or go
// away while the other thread still holds the call.
std::function<void()> CWnd::MessagePoster(unsigned message) const {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    const gui::WindowHandle window = m_hWnd;
    if (backend == nullptr || window == nullptr) {
        // A callable that does nothing, not an empty std::function, so the caller can invoke it
        // without a check.
        return [] {};
    }
    return [backend, window, message] { backend->Post(window, message, 0, 0); };
}

std::intptr_t CWnd::SendDlgItemMessage(int id, unsigned message, std::uintptr_t wParam,
                                       std::intptr_t lParam) const {
    const CWnd* item = GetDlgItem(id);
    // A 0 can also be the control's own answer, so it does not prove that the control is missing.
    return item != nullptr ? item->SendMessage(message, wParam, lParam) : 0;
}

void CWnd::SetWindowText(const CString& text) {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    if (backend != nullptr && m_hWnd != nullptr) {
        backend->SetText(m_hWnd, text);
    }
}

CString CWnd::GetWindowText() const {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    if (backend == nullptr || m_hWnd == nullptr) {
        return {};
    }
    return backend->Text(m_hWnd);
}

BOOL CWnd::IsIconic() const {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    if (backend == nullptr || m_hWnd == nullptr) {
        return FALSE;
    }
    return backend->IsMinimized(m_hWnd) ? TRUE : FALSE;
}

// Always writes `*rect`, all zeros without a backend or handle, so `rect` must not be null.
void CWnd::GetClientRect(gui::Rect* rect) const {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    *rect = backend == nullptr || m_hWnd == nullptr ? gui::Rect{} : backend->ClientRect(m_hWnd);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    // Identifiers without a control are skipped. With buttons 10 to 12 and only 11 checked the
    // answer is 11; a range whose first identifier exceeds its last gives 0.
    for (int id = firstId; id <= lastId; ++id) {
        const CWnd* button = GetDlgItem(id);
        if (button != nullptr &&
            button->SendMessage(gui::kBmGetCheck) == static_cast<std::intptr_t>(gui::kBstChecked)) {
            return id;
        }
    }
    return 0;
}

void CWnd::Default() {
    // Only sets the flag; DispatchEvent reads it once the handler has returned.
    m_defaultRequested = true;
}

void CWnd::OnPaint() {
    Default();
}

bool CWnd::DispatchEvent(const gui::Event& event, std::intptr_t& result) {
    const gui::MessageMap* map = GetMessageMap();
    // A handler may send messages to this window again; each message keeps its own request.
    const bool outer = m_defaultRequested;
    m_defaultRequested = false;
    const bool handled = map != nullptr && map->Dispatch(*this, event, result);
    const bool wantsDefault = m_defaultRequested;
    // If a handler calls Default and then sends this window another message, the inner dispatch
    // starts from false and puts true back here, so the outer request survives.
    m_defaultRequested = outer;
    // A handler that ran but asked for the default counts as unhandled, as OnPaint does.
    return handled && !wantsDefault;
}

void CWnd::ForgetDialogItems() {
    // Destroys the wrappers, so pointers obtained from GetDlgItem must not be used afterwards.
    m_dialogItems.clear();
}

int CListBox::AddString(const CString& text) {
    // The text is passed as a bare pointer, which is enough because a sent message is handled
    // before the call returns.
    return static_cast<int>(
        SendMessage(gui::kLbAddString, 0, reinterpret_cast<std::intptr_t>(text.c_str())));
}

void CListBox::ResetContent() {
    SendMessage(gui::kLbResetContent);
}

int CListBox::GetCount() const {
    return static_cast<int>(SendMessage(gui::kLbGetCount));
}

CString CListBox::GetText(int index) const {
    const std::intptr_t length =
        SendMessage(gui::kLbGetTextLen, static_cast<std::uintptr_t>(index));
    // The list box answers -1 for an index it does not have.
    if (length < 0) {
        return {};
    }
    // LB_GETTEXT also writes a terminator, so a line of 4 units needs a buffer of 5.
    std::vector<char16_t> buffer(static_cast<std::size_t>(length) + 1, u'\0');
    const std::intptr_t copied = SendMessage(gui::kLbGetText, static_cast<std::uintptr_t>(index),
                                             reinterpret_cast<std::intptr_t>(buffer.data()));
    if (copied < 0) {
        return {};
    }
    // Uses the copied count, since the length asked for beforehand may be larger than the text.
    return CString(buffer.data(), static_cast<std::size_t>(copied));
}
