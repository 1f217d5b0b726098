#pragma once
// The games the program knows, as each front end sees them: the console table (game codes of a
// console run, listed in the usage text) and the two dialogs' selection tables. The same game may
// use a different GameGuard subfolder in different front ends; each table holds its own values.
// Key paths are below HKEY_LOCAL_MACHINE, in ASCII, exactly as the games' installers write them.
// Rows are keyed by game; which control of which dialog selects a game is the dialogs' business.
#include <array>
#include <string_view>

namespace catalog {

enum class Game {
    Morwyn1,
    Morwyn1Test,
    Morwyn2,
    Morwyn2Test,
    Vexa,
    VexaTest,
    EmberFall,
    EmberFallTest,
    EmberFallTaiwan,
    EmberFallUsa,
    Tempora,
    Tkt,
    M2M,
};

// The client the user ran, 32-bit or 64-bit; some games keep their GameGuard folder per client.
enum class Bits { X86, X64 };

struct ConsoleGame {
    Game game;
    const char* code;        // upper case
    const char* keyPath;     // key holding the string value "BaseDir"
    const char* subfolder;   // GameGuard folder below the install folder
    const char* description; // shown after the code in the usage text
};

// The console table, in the order the usage text lists it.
const std::array<ConsoleGame, 12>& ConsoleGames();

// The row for a game code compared without regard to ASCII case, or null when the code is unknown.
// "M2M" has no line in the usage text but resolves to the Korean dialog's M2M game, so a console
// run can collect it as well.
const ConsoleGame* FindConsoleGame(std::u16string_view code);

// A game as a collector dialog offers it.
struct DialogSelection {
    Game game;
    const char16_t* caption; // as in the dialog template: "&&" shows as one ampersand
    const char* keyPath;
    const char* archivePrefix;
    Bits checkedBits; // the client whose bits radio is checked when the game is selected
    bool x64Enabled;  // whether the 64-bit client can be chosen for the game
    const char* subfolderX86;
    const char* subfolderX64;
};

// The GameGuard subfolder of the selected game for the client that was run.
const char* Subfolder(const DialogSelection& selection, Bits bits);

// The Korean dialog's games, in template order.
const std::array<DialogSelection, 12>& KoreanSelections();
// The English dialog's single game; it has no bits radios, so its subfolder is one for both.
const std::array<DialogSelection, 1>& EnglishSelections();

// The row of `game` in `selections`, or null when that dialog does not offer it.
template <std::size_t N>
const DialogSelection* FindSelection(const std::array<DialogSelection, N>& selections, Game game) {
    for (const DialogSelection& selection : selections) {
        if (selection.game == game) {
            return &selection;
        }
    }
    return nullptr;
}

} // namespace catalog
