/*
 * Runs a modal dialog on the current backend and turns its window messages into virtual calls. The
 * init message stores the window handle and fills the controls from the members; later messages go
 * to the message map first and then to the standard OK and Cancel handling. UpdateData moves data
 * either way through DoDataExchange, which subclasses override.
 */
#include "gui/dialog.h"

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    // The lookup is repeated on each exchange, in both directions; a missing item leaves the
    // control with a null handle.
    const CWnd* item = pDX->m_pDlgWnd->GetDlgItem(id);
    control.m_hWnd = item != nullptr ? item->m_hWnd : nullptr;
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    CWnd* item = pDX->m_pDlgWnd->GetDlgItem(id);
    if (item == nullptr) {
        return;
    }
    // Saving copies from the control to the value, loading the other way. A missing item leaves
    // the value as it was.
    if (pDX->m_bSaveAndValidate) {
        value = item->GetWindowText();
    } else {
        item->SetWindowText(value);
    }
}

CDialog::CDialog(unsigned templateId, CWnd* parent)
    : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

std::intptr_t CDialog::DoModal() {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    if (backend == nullptr) {
        return -1;
    }
    // The window is gone after the run, however it ended.
    struct Detach {
        CDialog& dialog;
        // Runs after RunModal has produced its result, and also when it throws. With the handle
        // cleared, a later EndDialog does nothing.
        ~Detach() {
            dialog.m_hWnd = nullptr;
            dialog.ForgetDialogItems();
        }
    } detach{*this};
    const gui::WindowHandle parent = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    return backend->RunModal(static_cast<int>(m_nIDTemplate), parent, *this);
}

BOOL CDialog::OnInitDialog() {
    // An override that skips this base call must load the controls itself.
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

void CDialog::EndDialog(int result) {
    gui::DialogBackend* backend = gui::CurrentDialogBackend();
    if (backend != nullptr && m_hWnd != nullptr) {
        backend->EndModal(m_hWnd, result);
    }
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

void CDialog::OnOK() {
    // The controls are read before the dialog is told to end; OnCancel skips this step, so edits
    // not yet saved are dropped.
    UpdateData(TRUE);
    EndDialog(gui::kIdOk);
}

void CDialog::OnCancel() {
    EndDialog(gui::kIdCancel);
}

const gui::MessageMap* CDialog::GetMessageMap() const {
    return GetThisMessageMap();
}

const gui::MessageMap* CDialog::GetThisMessageMap() {
    // Built on first call, so a derived table can name it as parent whatever the order of static
    // initialisation.
    static const gui::EventTable<CDialog> table(nullptr, {});
    return &table;
}

bool CDialog::HandleDialogMessage(gui::WindowHandle dialog, unsigned message, std::uintptr_t wParam,
                                  std::intptr_t /*lParam*/, std::intptr_t& result) {
    if (message == gui::kWmInitDialog) {
        // Must precede OnInitDialog, whose data exchange looks up controls through this handle.
        m_hWnd = dialog;
        result = OnInitDialog();
        return true;
    }
    gui::Event event{message, 0, 0};
    if (message == gui::kWmCommand) {
        event.notification = gui::CommandNotification(wParam);
        event.controlId = gui::CommandId(wParam);
    }
    // An event handled here never reaches OnOK or OnCancel below, even when it comes from those
    // buttons.
    if (DispatchEvent(event, result)) {
        return true;
    }
    // The two standard buttons, and Enter, Esc and the close box, which send their commands.
    if (message == gui::kWmCommand && event.notification == gui::kBnClicked) {
        if (event.controlId == gui::kIdOk) {
            OnOK();
            return true;
        }
        if (event.controlId == gui::kIdCancel) {
            OnCancel();
            return true;
        }
    }
    return false;
}

CDialogEx::CDialogEx(unsigned templateId, CWnd* parent) : CDialog(templateId, parent) {}

CDialogEx::~CDialogEx() = default;

const gui::MessageMap* CDialogEx::GetMessageMap() const {
    return GetThisMessageMap();
}

const gui::MessageMap* CDialogEx::GetThisMessageMap() {
    // Passing the base table links the two, and the call makes sure the base one is built first.
    static const gui::EventTable<CDialogEx> table(CDialog::GetThisMessageMap(), {});
    return &table;
}
