#include "ui/kestro_en_dlg.h"

#include "ui/resources/resource.h"

namespace {

using catalog::Game;

const catalog::DialogSelection* FindEnglishSelection(Game game) {
    return catalog::FindSelection(catalog::EnglishSelections(), game);
}

const ui::CollectorDesign kEnglishDesign = {
    IDD_KESTRO_EN_DIALOG,
    ui::kEnglishTexts,
    &ui::EnglishHint,
    {
        {IDC_RADIO_EMF_TW, Game::EmberFallTaiwan},
    },
    // The Korean template's game radios but the last, of which only one is on this template.
    IDC_RADIO_M1,
    IDC_RADIO_TKT,
    &FindEnglishSelection,
    false,
};

} // namespace

CKestroEnDlg::CKestroEnDlg() : CCollectorDlg(kEnglishDesign) {}
