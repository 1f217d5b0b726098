#pragma once
// Modal dialogs of the dialog framework, built from the dialog templates in the program's
// resources, and the data exchange between a dialog's members and its controls.
#include <cstdint>

#include "gui/dialog_backend.h"
#include "gui/wnd.h"

// One run of a dialog's DoDataExchange: towards the controls, or from them when saving.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds `control` to the dialog's control `id`.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// Copies `value` into the text of control `id`, or the text into `value` when saving.
void DDX_Text(CDataExchange* pDX, int id, CString& value);

class CDialog : public CWnd, private gui::DialogMessageTarget {
public:
    explicit CDialog(unsigned templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the dialog, runs it until it is ended and returns the result it was ended with;
    // -1 when it could not be created (or no dialogs can be shown). An exception thrown by a
    // handler ends the dialog and comes out of DoModal.
    virtual std::intptr_t DoModal();
    // Runs the data exchange towards the controls and returns TRUE (focus to the first tab stop).
    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void EndDialog(int result);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // Enter: saves the data and ends the dialog with IDOK. Esc and the close box: IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    const gui::MessageMap* GetMessageMap() const override;
    static const gui::MessageMap* GetThisMessageMap();

    unsigned m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    bool HandleDialogMessage(gui::WindowHandle dialog, unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam, std::intptr_t& result) override;
};

// The dialog base the program's dialogs derive from.
class CDialogEx : public CDialog {
public:
    explicit CDialogEx(unsigned templateId, CWnd* parent = nullptr);
    ~CDialogEx() override;

protected:
    const gui::MessageMap* GetMessageMap() const override;
    static const gui::MessageMap* GetThisMessageMap();
};
