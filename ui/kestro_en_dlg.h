#pragma once
// The English collector dialog (template 129), for every user-interface language but Korean:
// a single game, collected into an archive on the Desktop, and its install folder opened.
#include <string>

#include "errors/exception.h"
#include "gui/dialog.h"

class CKestroEnDlg : public CDialogEx {
public:
    CKestroEnDlg();
    ~CKestroEnDlg() override;

    BOOL OnInitDialog() override;
    static std::u16string FormatExceptionForLog(const Exception& exception);

protected:
    const gui::MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnPaint();
    gui::IconHandle OnQueryDragIcon();
    void OnCollectErl();
    void OnOpenGameFolder();
    // Sets the key and archive-name prefix of the game radio's row; touches no control.
    void OnGameSelected(int radio);

    gui::IconHandle m_hIcon;
    CListBox m_listLog;
    CString m_strHint;
    CString m_strRegKey;
    CString m_strGameName;
};
