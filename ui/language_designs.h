#pragma once
// The two collector dialogs as data: the Korean one (template 102) with its twelve games and the
// bits radios, the English one (template 129) with its single game.
#include "ui/collector_design.h"

namespace ui {

const CollectorDesign& KoreanDesign();
const CollectorDesign& EnglishDesign();

} // namespace ui
