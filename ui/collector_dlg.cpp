#include "ui/collector_dlg.h"

#include <utility>
#include <vector>

#include "gui/paint_dc.h"
#include "platform/text/text.h"
#include "ui/collect_command.h"
#include "ui/collector_log.h"
#include "ui/collector_paint.h"
#include "ui/dialog_archive_name.h"
#include "ui/open_game_folder.h"
#include "ui/resources/resource.h"

namespace {

using Entry = gui::EventTable<CCollectorDlg>::Entry;

// Posted by the collection's thread when lines or its end wait to be taken.
constexpr unsigned kWmCollectionProgress = gui::kWmApp + 1;

catalog::Bits BitsOf(int bitsRadio) {
    return bitsRadio == IDC_RADIO_X64 ? catalog::Bits::X64 : catalog::Bits::X86;
}

int RadioOf(catalog::Bits bits) {
    return bits == catalog::Bits::X64 ? IDC_RADIO_X64 : IDC_RADIO_X86;
}

} // namespace

CCollectorDlg::CCollectorDlg(const ui::CollectorDesign& design)
    : CDialogEx(design.templateId, nullptr), m_hIcon(gui::LoadIconResource(IDR_MAINFRAME)),
      m_design(design), m_events(CDialogEx::GetThisMessageMap(), [&design] {
          std::vector<Entry> entries = {
              gui::MessageEntry(gui::kWmPaint, &CCollectorDlg::OnPaint),
              gui::IconQueryEntry(gui::kWmQueryDragIcon, &CCollectorDlg::OnQueryDragIcon),
              gui::CommandEntry(gui::kBnClicked, IDC_BUTTON_COLLECT, &CCollectorDlg::OnCollectErl),
              gui::CommandEntry(gui::kBnClicked, IDC_BUTTON_OPEN_FOLDER,
                                &CCollectorDlg::OnOpenGameFolder),
              gui::MessageEntry(kWmCollectionProgress, &CCollectorDlg::OnCollectionProgress),
          };
          for (const ui::GameRadio& game : design.gameRadios) {
              entries.push_back(
                  gui::CommandEntry(gui::kBnClicked, game.radio, &CCollectorDlg::OnGameSelected));
          }
          if (design.hasBitsRadios) {
              for (int radio : {IDC_RADIO_X86, IDC_RADIO_X64}) {
                  entries.push_back(
                      gui::CommandEntry(gui::kBnClicked, radio, &CCollectorDlg::OnIgnored));
              }
              entries.push_back(
                  gui::CommandEntry(gui::kLbnSelChange, IDC_LIST_LOG, &CCollectorDlg::OnIgnored));
          }
          return entries;
      }()) {}

CCollectorDlg::~CCollectorDlg() = default;

const gui::MessageMap* CCollectorDlg::GetMessageMap() const {
    return &m_events;
}

void CCollectorDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_LIST_LOG, m_listLog);
    DDX_Text(pDX, IDC_EDIT_HINT, m_strHint);
}

BOOL CCollectorDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // An earlier run of the object may have ended by an exception while an end was asked for.
    m_endRequested = 0;
    SendMessage(gui::kWmSetIcon, gui::kIconBig, reinterpret_cast<std::intptr_t>(m_hIcon));
    SendMessage(gui::kWmSetIcon, gui::kIconSmall, reinterpret_cast<std::intptr_t>(m_hIcon));
    m_strHint = m_design.hint();
    const int firstRadio = m_design.gameRadios.front().radio;
    SendDlgItemMessage(firstRadio, gui::kBmSetCheck, gui::kBstChecked);
    OnGameSelected(firstRadio);
    UpdateData(FALSE);
    return TRUE;
}

std::u16string CCollectorDlg::FormatExceptionForLog(const Exception& exception) {
    return ui::FormatExceptionForLog(exception);
}

void CCollectorDlg::OnPaint() {
    if (IsIconic()) {
        ui::PaintIconCentred(*this, m_hIcon);
        return;
    }
    CDialogEx::OnPaint();
}

gui::IconHandle CCollectorDlg::OnQueryDragIcon() {
    return m_hIcon;
}

// The request is taken from the controls now: changing the radios during the run changes nothing
// of it.
void CCollectorDlg::OnCollectErl() {
    if (m_collection.Running()) {
        return;
    }
    const int game = GetCheckedRadioButton(m_design.firstGameRadio, m_design.lastGameRadio);
    const int bits =
        m_design.hasBitsRadios ? GetCheckedRadioButton(IDC_RADIO_X86, IDC_RADIO_X64) : 0;
    const catalog::DialogSelection* row = SelectionOf(game);
    ui::CollectRequest request;
    request.registryKey = m_strRegKey;
    request.subfolder = row != nullptr ? catalog::Subfolder(*row, BitsOf(bits)) : nullptr;
    request.archiveName = ArchiveName(bits);
    EnableCommands(FALSE);
    ui::ClearLog(m_listLog);
    UpdateData(TRUE);
    m_collection.Start(request, m_design.texts, MessagePoster(kWmCollectionProgress));
}

// The run's end gives the commands back, or ends a dialog that was asked to end meanwhile: only
// now, after its last lines, so that the archive the log reports saved is whole.
void CCollectorDlg::OnCollectionProgress() {
    if (!m_collection.TakeLines(m_listLog)) {
        return;
    }
    switch (std::exchange(m_endRequested, 0)) {
    case gui::kIdOk:
        CDialogEx::OnOK();
        return;
    case gui::kIdCancel:
        CDialogEx::OnCancel();
        return;
    default:
        EnableCommands(TRUE);
        return;
    }
}

void CCollectorDlg::OnOpenGameFolder() {
    if (m_collection.Running()) {
        return;
    }
    ui::RunOpenGameFolder(m_listLog, m_strRegKey, m_design.texts.openFailedLine);
}

void CCollectorDlg::OnOK() {
    if (!PostponeEnd(gui::kIdOk)) {
        CDialogEx::OnOK();
    }
}

void CCollectorDlg::OnCancel() {
    if (!PostponeEnd(gui::kIdCancel)) {
        CDialogEx::OnCancel();
    }
}

// Waiting here for the run would stop the dialog's messages until it ends, and Windows shows such
// a window as not responding. The loop goes on instead, and the run's end ends the dialog. A user
// who asks again meanwhile changes nothing: the first request says how the dialog ends.
bool CCollectorDlg::PostponeEnd(int result) {
    if (!m_collection.Running()) {
        return false;
    }
    if (m_endRequested == 0) {
        m_endRequested = result;
    }
    return true;
}

void CCollectorDlg::EnableCommands(BOOL enable) {
    for (int id : {IDC_BUTTON_COLLECT, IDC_BUTTON_OPEN_FOLDER}) {
        if (CWnd* button = GetDlgItem(id)) {
            button->EnableWindow(enable);
        }
    }
}

void CCollectorDlg::OnGameSelected(int radio) {
    const catalog::DialogSelection* row = SelectionOf(radio);
    if (row == nullptr) {
        return;
    }
    m_strRegKey = platform::Widen(row->keyPath);
    m_strGameName = platform::Widen(row->archivePrefix);
    if (!m_design.hasBitsRadios) {
        return;
    }
    SendDlgItemMessage(IDC_RADIO_X86, gui::kBmSetCheck, gui::kBstUnchecked);
    SendDlgItemMessage(IDC_RADIO_X64, gui::kBmSetCheck, gui::kBstUnchecked);
    SendDlgItemMessage(RadioOf(row->checkedBits), gui::kBmSetCheck, gui::kBstChecked);
    if (CWnd* x86 = GetDlgItem(IDC_RADIO_X86)) {
        x86->EnableWindow(TRUE);
    }
    if (CWnd* x64 = GetDlgItem(IDC_RADIO_X64)) {
        x64->EnableWindow(row->x64Enabled ? TRUE : FALSE);
    }
}

void CCollectorDlg::OnIgnored() {}

const catalog::DialogSelection* CCollectorDlg::SelectionOf(int radio) const {
    for (const ui::GameRadio& game : m_design.gameRadios) {
        if (game.radio == radio) {
            return m_design.findSelection(game.game);
        }
    }
    return nullptr;
}

std::u16string CCollectorDlg::ArchiveName(int bitsRadio) const {
    return ui::DialogArchiveName(m_strGameName, m_design.hasBitsRadios, BitsOf(bitsRadio));
}
