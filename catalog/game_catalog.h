#pragma once
// The games the program knows, as each front end sees them: the console table (game codes of a
// console run, listed in the usage text) and the two dialogs' selection tables. The same game may
// use a different GameGuard subfolder in different front ends; each table holds its own values.
// Key paths are below HKEY_LOCAL_MACHINE, in ASCII, exactly as the games' installers write them.
#include <array>
#include <string_view>

namespace catalog {

struct ConsoleGame {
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

struct KoreanSelection {
    int radio;
    const char16_t* caption; // as in the dialog template: "&&" shows as one ampersand
    const char* keyPath;
    const char* archivePrefix;
    int checkedBitsRadio; // IDC_RADIO_X86 or IDC_RADIO_X64, checked when the game is selected
    bool x64Enabled;      // whether IDC_RADIO_X64 can be chosen for the game
    const char* subfolderX86;
    const char* subfolderX64;
};

// One row per game radio of the Korean dialog, in template order.
const std::array<KoreanSelection, 12>& KoreanSelections();

// The row of a game radio, or null for an identifier that is not one.
const KoreanSelection* FindKoreanSelection(int radio);

// The GameGuard subfolder for the checked game radio and the first checked bits radio: the x64
// column when IDC_RADIO_X64 is checked, the x86 column otherwise. Null when the game radio has
// no row (no subfolder is appended then).
const char* KoreanSubfolder(int gameRadio, int bitsRadio);

struct EnglishSelection {
    int radio;
    const char16_t* caption;
    const char* keyPath;
    const char* archivePrefix;
    const char* subfolder;
};

// The English dialog's single game radio.
const std::array<EnglishSelection, 1>& EnglishSelections();

const EnglishSelection* FindEnglishSelection(int radio);

} // namespace catalog
