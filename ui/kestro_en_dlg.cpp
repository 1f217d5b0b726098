#include "ui/kestro_en_dlg.h"

#include "catalog/game_catalog.h"
#include "gui/paint_dc.h"
#include "platform/text.h"
#include "ui/collect_command.h"
#include "ui/collector_log.h"
#include "ui/collector_paint.h"
#include "ui/collector_texts.h"
#include "ui/open_game_folder.h"
#include "ui/resources/resource.h"

using gui::CommandEntry;
using gui::IconQueryEntry;
using gui::MessageEntry;

CKestroEnDlg::CKestroEnDlg()
    : CDialogEx(IDD_KESTRO_EN_DIALOG, nullptr), m_hIcon(gui::LoadIconResource(IDR_MAINFRAME)) {
}

CKestroEnDlg::~CKestroEnDlg() = default;

const gui::MessageMap* CKestroEnDlg::GetMessageMap() const {
    static const gui::EventTable<CKestroEnDlg> table(
        CDialogEx::GetThisMessageMap(),
        {
            MessageEntry(gui::kWmPaint, &CKestroEnDlg::OnPaint),
            IconQueryEntry(gui::kWmQueryDragIcon, &CKestroEnDlg::OnQueryDragIcon),
            CommandEntry(gui::kBnClicked, IDC_BUTTON_COLLECT, &CKestroEnDlg::OnCollectErl),
            CommandEntry(gui::kBnClicked, IDC_RADIO_EMF_TW, &CKestroEnDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_BUTTON_OPEN_FOLDER,
                         &CKestroEnDlg::OnOpenGameFolder),
        });
    return &table;
}

void CKestroEnDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_LIST_LOG, m_listLog);
    DDX_Text(pDX, IDC_EDIT_HINT, m_strHint);
}

BOOL CKestroEnDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    SendMessage(gui::kWmSetIcon, gui::kIconBig, reinterpret_cast<std::intptr_t>(m_hIcon));
    SendMessage(gui::kWmSetIcon, gui::kIconSmall,
                reinterpret_cast<std::intptr_t>(m_hIcon));
    m_strHint = ui::EnglishHint();
    SendDlgItemMessage(IDC_RADIO_EMF_TW, gui::kBmSetCheck, gui::kBstChecked);
    // The same two values the radio's handler sets, assigned here without calling it.
    const catalog::EnglishSelection& row = catalog::EnglishSelections().front();
    m_strRegKey = platform::Widen(row.keyPath);
    m_strGameName = platform::Widen(row.archivePrefix);
    UpdateData(FALSE);
    return TRUE;
}

std::u16string CKestroEnDlg::FormatExceptionForLog(const Exception& exception) {
    return ui::FormatExceptionForLog(exception);
}

void CKestroEnDlg::OnPaint() {
    if (IsIconic()) {
        ui::PaintIconCentred(*this, m_hIcon);
        return;
    }
    CDialogEx::OnPaint();
}

gui::IconHandle CKestroEnDlg::OnQueryDragIcon() {
    return m_hIcon;
}

// The bits radios are never read: the English table has one subfolder per game.
void CKestroEnDlg::OnCollectErl() {
    const int game = GetCheckedRadioButton(IDC_RADIO_M1, IDC_RADIO_TKT);
    const catalog::EnglishSelection* row = catalog::FindEnglishSelection(game);
    ui::CollectRequest request;
    request.registryKey = m_strRegKey;
    request.subfolder = row != nullptr ? row->subfolder : nullptr;
    request.archiveName = m_strGameName + u"_erl.zip";
    ui::RunCollectCommand(*this, m_listLog, request, ui::kEnglishTexts);
}

void CKestroEnDlg::OnOpenGameFolder() {
    ui::RunOpenGameFolder(m_listLog, m_strRegKey, ui::kEnglishTexts.openFailedLine);
}

void CKestroEnDlg::OnGameSelected(int radio) {
    const catalog::EnglishSelection* row = catalog::FindEnglishSelection(radio);
    if (row == nullptr) {
        return;
    }
    m_strRegKey = platform::Widen(row->keyPath);
    m_strGameName = platform::Widen(row->archivePrefix);
}
