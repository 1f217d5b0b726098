#pragma once
// What tells the two collector dialogs apart: their template, their texts, the games they offer
// and whether the user says which client (32-bit or 64-bit) was run.
#include <string>
#include <vector>

#include "catalog/game_catalog.h"
#include "ui/collector_texts.h"

namespace ui {

// A game radio of a dialog template and the game it selects.
struct GameRadio {
    int radio;
    catalog::Game game;
};

struct CollectorDesign {
    unsigned templateId;
    const CollectorTexts& texts;
    std::u16string (*hint)();
    // The radios in template order; the first is checked when the dialog starts.
    std::vector<GameRadio> gameRadios;
    // The identifiers Collect scans for the checked game radio, lowest first.
    int firstGameRadio;
    int lastGameRadio;
    // The dialog's rows of the catalogue.
    const catalog::DialogSelection* (*findSelection)(catalog::Game game);
    // With bits radios a selection sets them, Collect reads them and the archive name says which
    // client the logs came from. Their clicks and the log's selection changes are taken and
    // ignored, since Collect reads the radios only when it runs.
    bool hasBitsRadios;
};

} // namespace ui
