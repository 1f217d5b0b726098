#pragma once
// The Korean collector dialog (template 102): one of twelve games, the bits of the client that
// was run, and two commands: collect the game's GameGuard logs into an archive on the Desktop, or
// open the game's install folder.
#include <string>

#include "errors/exception.h"
#include "gui/dialog.h"

class CKestroDlg : public CDialogEx {
public:
    CKestroDlg();
    ~CKestroDlg() override;

    BOOL OnInitDialog() override;
    static std::u16string FormatExceptionForLog(const Exception& exception);

protected:
    const gui::MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnPaint();
    gui::IconHandle OnQueryDragIcon();
    void OnCollectErl();
    void OnOpenGameFolder();
    // Applies the game radio's row of the selection table: key, archive-name prefix, bits radios.
    void OnGameSelected(int radio);
    void OnLogSelectionChange();
    void OnBitsClicked();

    gui::IconHandle m_hIcon;
    CListBox m_listLog;
    CString m_strHint;
    CString m_strRegKey;
    CString m_strGameName;
};
