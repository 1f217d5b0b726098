#include "catalog/game_catalog.h"

#include "ui/resources/resource.h"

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
constexpr const char* kKeyEmfTaiwan = "Software\\Tesquall\\TWEMF22";
constexpr const char* kKeyEmfUsa = "Software\\WOW6432Node\\Orlenfar\\EmF";
constexpr const char* kKeyTempora = "Software\\WOW6432Node\\dunmel\\TemporaOBT";
constexpr const char* kKeyTkt = "Software\\WOW6432Node\\dunmel\\TKT";
// The installer writes this one with a capitalised first component.
constexpr const char* kKeyM2M = "SOFTWARE\\WOW6432Node\\dunmel\\MKR_M2M_WIN_19";

constexpr const char* kM2MSubfolder = "QM\\Binaries\\Win64\\GameGuard";

const std::array<ConsoleGame, 12> kConsoleGames = {{
    {"M1_KOR", kKeyM1, "GameGuard", "Morwyn1 KOR Live"},
    {"M1_KOR_TEST", kKeyM1Test, "GameGuard", "Morwyn1 KOR Test"},
    {"M2_KOR", kKeyM2, "system\\GameGuard", "Morwyn2 KOR Live"},
    {"M2_KOR_TEST", kKeyM2Test, "system\\GameGuard", "Morwyn2 KOR Test"},
    {"VEXA_KOR", kKeyVexa, "bin32\\GameGuard", "VEXA KOR Live"},
    {"VEXA_KOR_TEST", kKeyVexaTest, "bin32\\GameGuard", "VEXA KOR Test"},
    {"EMF_KOR", kKeyEmf, "bin\\GameGuard", "Ember&Fall KOR Live"},
    {"EMF_KOR_TEST", kKeyEmfTest, "bin\\GameGuard", "Ember&Fall KOR Test"},
    {"EMF_TWN", kKeyEmfTaiwan, "bin\\GameGuard", "Ember&Fall TWN"},
    {"EMF_USA", kKeyEmfUsa, "bin\\GameGuard", "Ember&Fall USA"},
    {"TEMPORA", kKeyTempora, "GameGuard", "Tempora KOR"},
    {"TKT", kKeyTkt, "Client.Win32\\GameGuard", "TKT"},
}};

// Known to console runs but kept out of the usage text, which lists the twelve codes above.
const ConsoleGame kConsoleM2M = {"M2M", kKeyM2M, kM2MSubfolder, "M2M"};

const std::array<KoreanSelection, 12> kKoreanSelections = {{
    {IDC_RADIO_M1, u"모르윈 리마스터", kKeyM1, "MorwynRemaster", IDC_RADIO_X86, true,
     "bin32\\GameGuard", "bin64\\GameGuard"},
    {IDC_RADIO_M1_TEST, u"모르윈 리마스터 TEST", kKeyM1Test, "MorwynRemasterTest", IDC_RADIO_X86,
     true, "bin32\\GameGuard", "bin64\\GameGuard"},
    {IDC_RADIO_M2, u"모르윈2", kKeyM2, "Morwyn2", IDC_RADIO_X86, false, "system\\GameGuard",
     "system\\GameGuard"},
    {IDC_RADIO_M2_TEST, u"모르윈2 TEST", kKeyM2Test, "Morwyn2Test", IDC_RADIO_X86, false,
     "system\\GameGuard", "system\\GameGuard"},
    {IDC_RADIO_VEXA, u"벡사", kKeyVexa, "VEXA", IDC_RADIO_X86, true, "bin32\\GameGuard",
     "bin64\\GameGuard"},
    {IDC_RADIO_VEXA_TEST, u"벡사 TEST", kKeyVexaTest, "VEXATest", IDC_RADIO_X86, true,
     "bin32\\GameGuard", "bin64\\GameGuard"},
    {IDC_RADIO_EMF, u"엠버 && 폴", kKeyEmf, "EMF", IDC_RADIO_X86, true, "bin\\GameGuard",
     "bin64\\GameGuard"},
    // The radio is on the dialog, so it selects the test server of the same game.
    {IDC_RADIO_EMF_TEST, u"엠버 && 폴 TEST", kKeyEmfTest, "EMFTest", IDC_RADIO_X86, true,
     "bin\\GameGuard", "bin64\\GameGuard"},
    {IDC_RADIO_EMF_TW, u"엠버 && 폴 대만", kKeyEmfTaiwan, "EMF_TW", IDC_RADIO_X86, false,
     "bin\\GameGuard", "bin\\GameGuard"},
    {IDC_RADIO_TEMPORA, u"템포라", kKeyTempora, "Tempora", IDC_RADIO_X86, false, "GameGuard",
     "GameGuard"},
    {IDC_RADIO_TKT, u"TKT", kKeyTkt, "TKT_live", IDC_RADIO_X86, false, "Client.Win32\\GameGuard",
     "Client.Win32\\GameGuard"},
    // A 64-bit-only client: selecting it checks the x64 radio.
    {IDC_RADIO_M2M, u"M2M", kKeyM2M, "M2M", IDC_RADIO_X64, true, kM2MSubfolder, kM2MSubfolder},
}};

const std::array<EnglishSelection, 1> kEnglishSelections = {{
    {IDC_RADIO_EMF_TW, u"Ember && Fall Taiwan", kKeyEmfTaiwan, "EMF_TW", "bin\\GameGuard"},
}};

bool SameCode(std::u16string_view given, const char* code) {
    std::size_t i = 0;
    for (; code[i] != '\0'; ++i) {
        if (i == given.size()) {
            return false;
        }
        char16_t unit = given[i];
        if (unit >= u'a' && unit <= u'z') {
            unit = static_cast<char16_t>(unit - u'a' + u'A');
        }
        if (unit != static_cast<unsigned char>(code[i])) {
            return false;
        }
    }
    return i == given.size();
}

} // namespace

const std::array<ConsoleGame, 12>& ConsoleGames() {
    return kConsoleGames;
}

const ConsoleGame* FindConsoleGame(std::u16string_view code) {
    for (const ConsoleGame& game : kConsoleGames) {
        if (SameCode(code, game.code)) {
            return &game;
        }
    }
    return SameCode(code, kConsoleM2M.code) ? &kConsoleM2M : nullptr;
}

const std::array<KoreanSelection, 12>& KoreanSelections() {
    return kKoreanSelections;
}

const KoreanSelection* FindKoreanSelection(int radio) {
    for (const KoreanSelection& selection : kKoreanSelections) {
        if (selection.radio == radio) {
            return &selection;
        }
    }
    return nullptr;
}

const char* KoreanSubfolder(int gameRadio, int bitsRadio) {
    const KoreanSelection* selection = FindKoreanSelection(gameRadio);
    if (selection == nullptr) {
        return nullptr;
    }
    return bitsRadio == IDC_RADIO_X64 ? selection->subfolderX64 : selection->subfolderX86;
}

const std::array<EnglishSelection, 1>& EnglishSelections() {
    return kEnglishSelections;
}

const EnglishSelection* FindEnglishSelection(int radio) {
    for (const EnglishSelection& selection : kEnglishSelections) {
        if (selection.radio == radio) {
            return &selection;
        }
    }
    return nullptr;
}

} // namespace catalog
