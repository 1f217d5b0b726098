#include "ui/kestro_dlg.h"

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

CKestroDlg::CKestroDlg()
    : CDialogEx(IDD_KESTRO_DIALOG, nullptr), m_hIcon(gui::LoadIconResource(IDR_MAINFRAME)) {}

CKestroDlg::~CKestroDlg() = default;

const gui::MessageMap* CKestroDlg::GetMessageMap() const {
    static const gui::EventTable<CKestroDlg> table(
        CDialogEx::GetThisMessageMap(),
        {
            MessageEntry(gui::kWmPaint, &CKestroDlg::OnPaint),
            IconQueryEntry(gui::kWmQueryDragIcon, &CKestroDlg::OnQueryDragIcon),
            CommandEntry(gui::kBnClicked, IDC_BUTTON_COLLECT, &CKestroDlg::OnCollectErl),
            CommandEntry(gui::kBnClicked, IDC_RADIO_M1, &CKestroDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_RADIO_M1_TEST, &CKestroDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_RADIO_M2, &CKestroDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_RADIO_M2_TEST, &CKestroDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_RADIO_VEXA, &CKestroDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_RADIO_VEXA_TEST, &CKestroDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_RADIO_EMF, &CKestroDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_RADIO_EMF_TEST, &CKestroDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_RADIO_EMF_TW, &CKestroDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_RADIO_TEMPORA, &CKestroDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_RADIO_TKT, &CKestroDlg::OnGameSelected),
            CommandEntry(gui::kBnClicked, IDC_BUTTON_OPEN_FOLDER,
                         &CKestroDlg::OnOpenGameFolder),
            CommandEntry(gui::kLbnSelChange, IDC_LIST_LOG, &CKestroDlg::OnLogSelectionChange),
            CommandEntry(gui::kBnClicked, IDC_RADIO_X86, &CKestroDlg::OnBitsClicked),
            CommandEntry(gui::kBnClicked, IDC_RADIO_X64, &CKestroDlg::OnBitsClicked),
            CommandEntry(gui::kBnClicked, IDC_RADIO_M2M, &CKestroDlg::OnGameSelected),
        });
    return &table;
}

void CKestroDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_LIST_LOG, m_listLog);
    DDX_Text(pDX, IDC_EDIT_HINT, m_strHint);
}

BOOL CKestroDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    SendMessage(gui::kWmSetIcon, gui::kIconBig, reinterpret_cast<std::intptr_t>(m_hIcon));
    SendMessage(gui::kWmSetIcon, gui::kIconSmall,
                reinterpret_cast<std::intptr_t>(m_hIcon));
    m_strHint = ui::KoreanHint();
    SendDlgItemMessage(IDC_RADIO_M1, gui::kBmSetCheck, gui::kBstChecked);
    OnGameSelected(IDC_RADIO_M1);
    UpdateData(FALSE);
    return TRUE;
}

std::u16string CKestroDlg::FormatExceptionForLog(const Exception& exception) {
    return ui::FormatExceptionForLog(exception);
}

void CKestroDlg::OnPaint() {
    if (IsIconic()) {
        ui::PaintIconCentred(*this, m_hIcon);
        return;
    }
    CDialogEx::OnPaint();
}

gui::IconHandle CKestroDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CKestroDlg::OnCollectErl() {
    const int game = GetCheckedRadioButton(IDC_RADIO_M1, IDC_RADIO_M2M);
    const int bits = GetCheckedRadioButton(IDC_RADIO_X86, IDC_RADIO_X64);
    ui::CollectRequest request;
    request.registryKey = m_strRegKey;
    request.subfolder = catalog::KoreanSubfolder(game, bits);
    request.archiveName =
        m_strGameName + (bits == IDC_RADIO_X64 ? u"_x64_erl.zip" : u"_x86_erl.zip");
    ui::RunCollectCommand(*this, m_listLog, request, ui::kKoreanTexts);
}

void CKestroDlg::OnOpenGameFolder() {
    ui::RunOpenGameFolder(m_listLog, m_strRegKey, ui::kKoreanTexts.openFailedLine);
}

void CKestroDlg::OnGameSelected(int radio) {
    const catalog::KoreanSelection* row = catalog::FindKoreanSelection(radio);
    if (row == nullptr) {
        return;
    }
    m_strRegKey = platform::Widen(row->keyPath);
    m_strGameName = platform::Widen(row->archivePrefix);
    SendDlgItemMessage(IDC_RADIO_X86, gui::kBmSetCheck, gui::kBstUnchecked);
    SendDlgItemMessage(IDC_RADIO_X64, gui::kBmSetCheck, gui::kBstUnchecked);
    SendDlgItemMessage(row->checkedBitsRadio, gui::kBmSetCheck, gui::kBstChecked);
    if (CWnd* x86 = GetDlgItem(IDC_RADIO_X86)) {
        x86->EnableWindow(TRUE);
    }
    if (CWnd* x64 = GetDlgItem(IDC_RADIO_X64)) {
        x64->EnableWindow(row->x64Enabled ? TRUE : FALSE);
    }
}

// Selecting a log line or a bits radio only changes the selection or the check; Collect reads
// the bits radios when it runs.
void CKestroDlg::OnLogSelectionChange() {}

void CKestroDlg::OnBitsClicked() {}
