#pragma once
// The collector dialog both languages share: pick a game (and, where the dialog asks, the client
// that was run), collect the game's GameGuard logs into an archive on the Desktop, or open the
// game's install folder. What differs between the languages is data (ui/collector_design.h).
// A collection runs off the dialog's thread (ui/background_collection.h): its lines reach the log
// as it goes, and the commands stay disabled until it ends. A dialog asked to end meanwhile stays,
// painting and answering, until the run's last lines are in its log, so the archive it reports
// saved is whole; then it ends as it was asked.
#include <string>

#include "errors/exception.h"
#include "gui/dialog.h"
#include "ui/background_collection.h"
#include "ui/collector_design.h"

class CCollectorDlg : public CDialogEx {
public:
    ~CCollectorDlg() override;

    BOOL OnInitDialog() override;
    static std::u16string FormatExceptionForLog(const Exception& exception);

protected:
    explicit CCollectorDlg(const ui::CollectorDesign& design);

    const gui::MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnPaint();
    gui::IconHandle OnQueryDragIcon();
    void OnCollectErl();
    // The collection's thread posted: its lines, and at the end the commands back, or the end of
    // the dialog if Enter, Esc or the close box came during the run.
    void OnCollectionProgress();
    void OnOpenGameFolder();
    // Applies the game radio's row of the selection table: key, archive-name prefix and, where
    // the dialog has them, the bits radios.
    void OnGameSelected(int radio);
    // A notification the dialog takes and leaves without effect.
    void OnIgnored();
    // Enter, Esc and the close box: during a collection they are taken and the dialog ends with the
    // collection, never blocking its own thread meanwhile.
    void OnOK() override;
    void OnCancel() override;

    gui::IconHandle m_hIcon;
    CListBox m_listLog;
    CString m_strHint;
    CString m_strRegKey;
    CString m_strGameName;

private:
    const catalog::DialogSelection* SelectionOf(int radio) const;
    // Collect and Open game folder: either would clear the log under the collection's lines.
    void EnableCommands(BOOL enable);
    // Remembers a request to end the dialog with `result` while a collection runs (the first one
    // only); false when none runs and the dialog may end now.
    bool PostponeEnd(int result);
    std::u16string ArchiveName(int bitsRadio) const;

    const ui::CollectorDesign& m_design;
    gui::EventTable<CCollectorDlg> m_events;
    // IDOK or IDCANCEL, asked for during the collection in progress; 0 when none was.
    int m_endRequested = 0;
    // Last, so that it is destroyed first: a run still going is waited for before anything else
    // of the dialog goes.
    ui::BackgroundCollection m_collection;
};
