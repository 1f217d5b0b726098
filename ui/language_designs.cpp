/*
 * Binds each dialog's template, texts, radios and catalogue lookup into one constant.
 * CCollectorDlg keeps only a reference to it, so both designs have static storage and outlive the
 * constructor call that receives them.
 */
#include "ui/language_designs.h"

#include "ui/resources/resource.h"

namespace ui {
namespace {

using catalog::Game;

const catalog::DialogSelection* FindKoreanSelection(Game game) {
    return catalog::FindSelection(catalog::KoreanSelections(), game);
}

// The list order is not the identifier order: the second radio is 1012, yet the scan from 1006 to
// 1017 covers all twelve.
const CollectorDesign kKoreanDesign = {
    IDD_KESTRO_DIALOG,
    kKoreanTexts,
    &KoreanHint,
    {
        {IDC_RADIO_M1, Game::Morwyn1},
        {IDC_RADIO_M1_TEST, Game::Morwyn1Test},
        {IDC_RADIO_M2, Game::Morwyn2},
        {IDC_RADIO_M2_TEST, Game::Morwyn2Test},
        {IDC_RADIO_VEXA, Game::Vexa},
        {IDC_RADIO_VEXA_TEST, Game::VexaTest},
        {IDC_RADIO_EMF, Game::EmberFall},
        {IDC_RADIO_EMF_TEST, Game::EmberFallTest},
        {IDC_RADIO_EMF_TW, Game::EmberFallTaiwan},
        {IDC_RADIO_TEMPORA, Game::Tempora},
        {IDC_RADIO_TKT, Game::Tkt},
        {IDC_RADIO_M2M, Game::M2M},
    },
    IDC_RADIO_M1,
    IDC_RADIO_M2M,
    &FindKoreanSelection,
    true,
};

const catalog::DialogSelection* FindEnglishSelection(Game game) {
    return catalog::FindSelection(catalog::EnglishSelections(), game);
}

// The scan from 1006 to 1016 finds 1010, the one radio listed; being first, it is also checked at
// the start.
const CollectorDesign kEnglishDesign = {
    IDD_KESTRO_EN_DIALOG,
    kEnglishTexts,
    &EnglishHint,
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

const CollectorDesign& KoreanDesign() {
    return kKoreanDesign;
}

const CollectorDesign& EnglishDesign() {
    return kEnglishDesign;
}

} // namespace ui
