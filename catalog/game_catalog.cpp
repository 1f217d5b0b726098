/*
 * Holds the fixed game tables and the lookups over them. Console runs search by code through
 * FindConsoleGame, while the dialogs take whole selection lists and ask Subfolder for the path
 * that fits the chosen bitness. Both kinds of table share the key constants, so editing one key
 * changes the console and dialog entries together. Everything is constant and handed out by
 * reference or pointer, so callers share the same rows.
 */
#include "catalog/game_catalog.h"

#include "platform/text/ascii_case.h"

namespace catalog {
namespace {

constexpr const char* kKeyM1 = "Software\\WOW6432Node\\dunmel\\M1RMST_KOR";
constexpr const char* kKeyM1Test = "Software\\WOW6432Node\\dunmel\\M1RMST_KOR_TEST";
constexpr const char* kKeyM2 = "Software\\WOW6432Node\\dunmel\\M2_KOR";
constexpr const char* kKeyM2Test = "Software\\WOW6432Node\\dunmel\\M2_KOR_TEST";
constexpr const char* kKeyVexa = "Software\\WOW6432Node\\dunmel\\VEXA_KOR";
constexpr const char* kKeyVexaTest = "Software\\WOW6432Node\\dunmel\\VEXA_KOR_TEST";
constexpr const char* kKeyEmf = "Software\\WOW6432Node\\dunmel\\EMF_KOR";
constexpr const char* kKeyEmfTest = "Software\\WOW6432Node\\dunmel\\EMF_KOR_TEST";
// This key has no WOW6432Node component, unlike the others here.
constexpr const char* kKeyEmfTaiwan = "Software\\Tesquall\\TWEMF22";
constexpr const char* kKeyEmfUsa = "Software\\WOW6432Node\\Orlenfar\\EmF";
constexpr const char* kKeyTempora = "Software\\WOW6432Node\\dunmel\\TemporaOBT";
constexpr const char* kKeyTkt = "Software\\WOW6432Node\\dunmel\\TKT";
// The installer writes this one with a capitalised first component.
constexpr const char* kKeyM2M = "SOFTWARE\\WOW6432Node\\dunmel\\MKR_M2M_WIN_19";

constexpr const char* kM2MSubfolder = "QM\\Binaries\\Win64\\GameGuard";

// Row order is the order of the usage text. Codes must be in upper case, since SameCode raises
// only the caller's text and a lower-case letter here could not match. The array size is part of
// the type ConsoleGames returns, so adding a row means changing both.
const std::array<ConsoleGame, 12> kConsoleGames = {{
    {Game::Morwyn1, "M1_KOR", kKeyM1, "GameGuard", "Morwyn1 KOR Live"},
    {Game::Morwyn1Test, "M1_KOR_TEST", kKeyM1Test, "GameGuard", "Morwyn1 KOR Test"},
    {Game::Morwyn2, "M2_KOR", kKeyM2, "system\\GameGuard", "Morwyn2 KOR Live"},
    {Game::Morwyn2Test, "M2_KOR_TEST", kKeyM2Test, "system\\GameGuard", "Morwyn2 KOR Test"},
    {Game::Vexa, "VEXA_KOR", kKeyVexa, "bin32\\GameGuard", "VEXA KOR Live"},
    {Game::VexaTest, "VEXA_KOR_TEST", kKeyVexaTest, "bin32\\GameGuard", "VEXA KOR Test"},
    {Game::EmberFall, "EMF_KOR", kKeyEmf, "bin\\GameGuard", "Ember&Fall KOR Live"},
    {Game::EmberFallTest, "EMF_KOR_TEST", kKeyEmfTest, "bin\\GameGuard", "Ember&Fall KOR Test"},
    {Game::EmberFallTaiwan, "EMF_TWN", kKeyEmfTaiwan, "bin\\GameGuard", "Ember&Fall TWN"},
    {Game::EmberFallUsa, "EMF_USA", kKeyEmfUsa, "bin\\GameGuard", "Ember&Fall USA"},
    {Game::Tempora, "TEMPORA", kKeyTempora, "GameGuard", "Tempora KOR"},
    {Game::Tkt, "TKT", kKeyTkt, "Client.Win32\\GameGuard", "TKT"},
}};

// Known to console runs but kept out of the usage text, which lists the twelve codes above.
const ConsoleGame kConsoleM2M = {Game::M2M, "M2M", kKeyM2M, kM2MSubfolder, "M2M"};

// Subfolders can differ from the console table for the same game: Morwyn1 has "GameGuard" there
// but bin32 and bin64 folders here, so the two cannot simply be merged. Clients with a single
// folder repeat it in both columns, which lets Subfolder answer for either bitness. The doubled
// ampersand is how Windows control text shows a single one; the console descriptions are printed
// as they stand and need only one.
const std::array<DialogSelection, 12> kKoreanSelections = {{
    {Game::Morwyn1, u"모르윈 리마스터", kKeyM1, "MorwynRemaster", Bits::X86, true,
     "bin32\\GameGuard", "bin64\\GameGuard"},
    {Game::Morwyn1Test, u"모르윈 리마스터 TEST", kKeyM1Test, "MorwynRemasterTest", Bits::X86, true,
     "bin32\\GameGuard", "bin64\\GameGuard"},
    {Game::Morwyn2, u"모르윈2", kKeyM2, "Morwyn2", Bits::X86, false, "system\\GameGuard",
     "system\\GameGuard"},
    {Game::Morwyn2Test, u"모르윈2 TEST", kKeyM2Test, "Morwyn2Test", Bits::X86, false,
     "system\\GameGuard", "system\\GameGuard"},
    {Game::Vexa, u"벡사", kKeyVexa, "VEXA", Bits::X86, true, "bin32\\GameGuard",
     "bin64\\GameGuard"},
    {Game::VexaTest, u"벡사 TEST", kKeyVexaTest, "VEXATest", Bits::X86, true, "bin32\\GameGuard",
     "bin64\\GameGuard"},
    {Game::EmberFall, u"엠버 && 폴", kKeyEmf, "EMF", Bits::X86, true, "bin\\GameGuard",
     "bin64\\GameGuard"},
    // The Korean dialog shows the test client too, so it selects it like the live one.
    {Game::EmberFallTest, u"엠버 && 폴 TEST", kKeyEmfTest, "EMFTest", Bits::X86, true,
     "bin\\GameGuard", "bin64\\GameGuard"},
    {Game::EmberFallTaiwan, u"엠버 && 폴 대만", kKeyEmfTaiwan, "EMF_TW", Bits::X86, false,
     "bin\\GameGuard", "bin\\GameGuard"},
    {Game::Tempora, u"템포라", kKeyTempora, "Tempora", Bits::X86, false, "GameGuard", "GameGuard"},
    {Game::Tkt, u"TKT", kKeyTkt, "TKT_live", Bits::X86, false, "Client.Win32\\GameGuard",
     "Client.Win32\\GameGuard"},
    // A 64-bit-only client: selecting it checks the x64 radio.
    {Game::M2M, u"M2M", kKeyM2M, "M2M", Bits::X64, true, kM2MSubfolder, kM2MSubfolder},
}};

const std::array<DialogSelection, 1> kEnglishSelections = {{
    {Game::EmberFallTaiwan, u"Ember && Fall Taiwan", kKeyEmfTaiwan, "EMF_TW", Bits::X86, false,
     "bin\\GameGuard", "bin\\GameGuard"},
}};

// Compares without regard to ASCII case and demands equal length. Against "TKT", "tkt" matches;
// "TK" stops at i = 2, before given[2] would be read past its end; "TKT1" gets through the loop
// but fails the final check, as 3 is not 4.
bool SameCode(std::u16string_view given, const char* code) {
    std::size_t i = 0;
    for (; code[i] != '\0'; ++i) {
        if (i == given.size()) {
            return false;
        }
        // The cast keeps a code byte above 127 from turning negative where char is signed.
        if (platform::AsciiUpper(given[i]) != static_cast<unsigned char>(code[i])) {
            return false;
        }
    }
    return i == given.size();
}

} // namespace

const std::array<ConsoleGame, 12>& ConsoleGames() {
    return kConsoleGames;
}

// Returns a pointer into static storage, which the caller must not free, or null for an unknown or
// empty code.
const ConsoleGame* FindConsoleGame(std::u16string_view code) {
    for (const ConsoleGame& game : kConsoleGames) {
        if (SameCode(code, game.code)) {
            return &game;
        }
    }
    // M2M is tried separately because it is not in the listed array.
    return SameCode(code, kConsoleM2M.code) ? &kConsoleM2M : nullptr;
}

// Any value other than X64 falls back to the x86 folder.
const char* Subfolder(const DialogSelection& selection, Bits bits) {
    return bits == Bits::X64 ? selection.subfolderX64 : selection.subfolderX86;
}

const std::array<DialogSelection, 12>& KoreanSelections() {
    return kKoreanSelections;
}

const std::array<DialogSelection, 1>& EnglishSelections() {
    return kEnglishSelections;
}

} // namespace catalog
