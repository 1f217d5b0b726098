#pragma once
// The name of the archive a collector dialog writes for a game. Support tables name these files
// too (release/), so the rule lives here, once, rather than inside the dialog.
#include <string>
#include <string_view>

#include "catalog/game_catalog.h"

namespace ui {

// The game's archive prefix, then the client's bits where the dialog asks for them ("_x86",
// "_x64"), then the ending both front ends share.
std::u16string DialogArchiveName(std::u16string_view archivePrefix, bool namesBits,
                                 catalog::Bits bits);

} // namespace ui
