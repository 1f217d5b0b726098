// The built-in game catalogue: lookups, and the rows against the values the games' installers
// and the dialog templates use.
#include "catalog/game_catalog.h"

#include "ui/resources/resource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using catalog::ConsoleGame;
using catalog::KoreanSelection;

std::string Str(const char* text) {
    return text == nullptr ? "(null)" : text;
}

struct ConsoleRow {
    const char* code;
    const char* keyPath;
    const char* subfolder;
    const char* description;
};

const ConsoleRow kConsoleRows[] = {
    {"M1_KOR", "Software\\WOW6432Node\\dunmel\\M1RMST_KOR", "GameGuard", "Morwyn1 KOR Live"},
    {"M1_KOR_TEST", "Software\\WOW6432Node\\dunmel\\M1RMST_KOR_TEST", "GameGuard",
     "Morwyn1 KOR Test"},
    {"M2_KOR", "Software\\WOW6432Node\\dunmel\\M2_KOR", "system\\GameGuard", "Morwyn2 KOR Live"},
    {"M2_KOR_TEST", "Software\\WOW6432Node\\dunmel\\M2_KOR_TEST", "system\\GameGuard",
     "Morwyn2 KOR Test"},
    {"VEXA_KOR", "Software\\WOW6432Node\\dunmel\\VEXA_KOR", "bin32\\GameGuard", "VEXA KOR Live"},
    {"VEXA_KOR_TEST", "Software\\WOW6432Node\\dunmel\\VEXA_KOR_TEST", "bin32\\GameGuard",
     "VEXA KOR Test"},
    {"EMF_KOR", "Software\\WOW6432Node\\dunmel\\EMF_KOR", "bin\\GameGuard", "Ember&Fall KOR Live"},
    {"EMF_KOR_TEST", "Software\\WOW6432Node\\dunmel\\EMF_KOR_TEST", "bin\\GameGuard",
     "Ember&Fall KOR Test"},
    {"EMF_TWN", "Software\\Tesquall\\TWEMF22", "bin\\GameGuard", "Ember&Fall TWN"},
    {"EMF_USA", "Software\\WOW6432Node\\Orlenfar\\EmF", "bin\\GameGuard", "Ember&Fall USA"},
    {"TEMPORA", "Software\\WOW6432Node\\dunmel\\TemporaOBT", "GameGuard", "Tempora KOR"},
    {"TKT", "Software\\WOW6432Node\\dunmel\\TKT", "Client.Win32\\GameGuard", "TKT"},
};

TEST(ConsoleTable, HoldsTheTwelveGamesInUsageOrder) {
    const auto& games = catalog::ConsoleGames();
    ASSERT_EQ(games.size(), std::size(kConsoleRows));
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE(kConsoleRows[i].code);
        EXPECT_EQ(Str(games[i].code), kConsoleRows[i].code);
        EXPECT_EQ(Str(games[i].keyPath), kConsoleRows[i].keyPath);
        EXPECT_EQ(Str(games[i].subfolder), kConsoleRows[i].subfolder);
        EXPECT_EQ(Str(games[i].description), kConsoleRows[i].description);
    }
}

struct LookupCase {
    std::u16string code;
    const char* expectedCode; // null: not found
};

const LookupCase kLookups[] = {
    {u"EMF_KOR", "EMF_KOR"},
    {u"emf_kor", "EMF_KOR"},
    {u"Emf_Kor_Test", "EMF_KOR_TEST"},
    {u"tkt", "TKT"},
    {u"m1_kor_test", "M1_KOR_TEST"},
    {u"M2M", "M2M"},
    {u"m2m", "M2M"},
    {u"", nullptr},
    {u" EMF_KOR", nullptr},
    {u"EMF_KOR ", nullptr},
    {u"EMF", nullptr},
    {u"EMF_KOR_TESTS", nullptr},
    {u"TKT\t", nullptr},
    {u"EMF-KOR", nullptr},
    {std::u16string(u"TKT\0", 4), nullptr},
    {u"\uFF34KT", nullptr}, // fullwidth T: only ASCII letters fold
    {u"M1_KOR_TEST_", nullptr},
};

TEST(FindConsoleGame, MatchesWholeCodesInAnyAsciiCase) {
    for (const LookupCase& c : kLookups) {
        const ConsoleGame* game = catalog::FindConsoleGame(c.code);
        EXPECT_EQ(game == nullptr ? std::string("(not found)") : Str(game->code),
                  c.expectedCode == nullptr ? std::string("(not found)") : c.expectedCode)
            << "code of " << c.code.size() << " units, expected " << Str(c.expectedCode);
    }
}

TEST(FindConsoleGame, M2MResolvesToTheKoreanDialogsGameButIsNotListed) {
    const ConsoleGame* game = catalog::FindConsoleGame(u"M2M");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Str(game->keyPath), "SOFTWARE\\WOW6432Node\\dunmel\\MKR_M2M_WIN_19");
    EXPECT_EQ(Str(game->subfolder), "QM\\Binaries\\Win64\\GameGuard");
    const KoreanSelection* row = catalog::FindKoreanSelection(IDC_RADIO_M2M);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Str(game->keyPath), Str(row->keyPath));
    for (const ConsoleGame& listed : catalog::ConsoleGames()) {
        EXPECT_NE(Str(listed.code), "M2M");
    }
}

struct KoreanRow {
    int radio;
    const char16_t* caption;
    const char* keyPath;
    const char* prefix;
    int bitsChecked;
    bool x64Enabled;
    const char* subfolderX86;
    const char* subfolderX64;
};

const KoreanRow kKoreanRows[] = {
    {1006, u"모르윈 리마스터", "Software\\WOW6432Node\\dunmel\\M1RMST_KOR", "MorwynRemaster", 1018,
     true, "bin32\\GameGuard", "bin64\\GameGuard"},
    {1012, u"모르윈 리마스터 TEST", "Software\\WOW6432Node\\dunmel\\M1RMST_KOR_TEST",
     "MorwynRemasterTest", 1018, true, "bin32\\GameGuard", "bin64\\GameGuard"},
    {1007, u"모르윈2", "Software\\WOW6432Node\\dunmel\\M2_KOR", "Morwyn2", 1018, false,
     "system\\GameGuard", "system\\GameGuard"},
    {1013, u"모르윈2 TEST", "Software\\WOW6432Node\\dunmel\\M2_KOR_TEST", "Morwyn2Test", 1018,
     false, "system\\GameGuard", "system\\GameGuard"},
    {1008, u"벡사", "Software\\WOW6432Node\\dunmel\\VEXA_KOR", "VEXA", 1018, true,
     "bin32\\GameGuard", "bin64\\GameGuard"},
    {1014, u"벡사 TEST", "Software\\WOW6432Node\\dunmel\\VEXA_KOR_TEST", "VEXATest", 1018, true,
     "bin32\\GameGuard", "bin64\\GameGuard"},
    {1009, u"엠버 && 폴", "Software\\WOW6432Node\\dunmel\\EMF_KOR", "EMF", 1018, true,
     "bin\\GameGuard", "bin64\\GameGuard"},
    {1015, u"엠버 && 폴 TEST", "Software\\WOW6432Node\\dunmel\\EMF_KOR_TEST", "EMFTest", 1018, true,
     "bin\\GameGuard", "bin64\\GameGuard"},
    {1010, u"엠버 && 폴 대만", "Software\\Tesquall\\TWEMF22", "EMF_TW", 1018, false,
     "bin\\GameGuard", "bin\\GameGuard"},
    {1011, u"템포라", "Software\\WOW6432Node\\dunmel\\TemporaOBT", "Tempora", 1018, false,
     "GameGuard", "GameGuard"},
    {1016, u"TKT", "Software\\WOW6432Node\\dunmel\\TKT", "TKT_live", 1018, false,
     "Client.Win32\\GameGuard", "Client.Win32\\GameGuard"},
    {1017, u"M2M", "SOFTWARE\\WOW6432Node\\dunmel\\MKR_M2M_WIN_19", "M2M", 1019, true,
     "QM\\Binaries\\Win64\\GameGuard", "QM\\Binaries\\Win64\\GameGuard"},
};

TEST(KoreanSelections, EveryGameRadioHasItsRowInTemplateOrder) {
    const auto& rows = catalog::KoreanSelections();
    ASSERT_EQ(rows.size(), std::size(kKoreanRows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KoreanRow& want = kKoreanRows[i];
        SCOPED_TRACE(want.radio);
        EXPECT_EQ(rows[i].radio, want.radio);
        EXPECT_EQ(std::u16string(rows[i].caption), want.caption);
        EXPECT_EQ(Str(rows[i].keyPath), want.keyPath);
        EXPECT_EQ(Str(rows[i].archivePrefix), want.prefix);
        EXPECT_EQ(rows[i].checkedBitsRadio, want.bitsChecked);
        EXPECT_EQ(rows[i].x64Enabled, want.x64Enabled);
        EXPECT_EQ(Str(rows[i].subfolderX86), want.subfolderX86);
        EXPECT_EQ(Str(rows[i].subfolderX64), want.subfolderX64);
        EXPECT_EQ(catalog::FindKoreanSelection(want.radio), &rows[i]);
    }
}

TEST(KoreanSelections, OnlyGameRadiosHaveRows) {
    for (int id : {0, 1002, 1003, 1004, 1005, 1018, 1019, 1020}) {
        EXPECT_EQ(catalog::FindKoreanSelection(id), nullptr) << id;
        EXPECT_EQ(catalog::KoreanSubfolder(id, IDC_RADIO_X86), nullptr) << id;
    }
}

struct SubfolderCase {
    int game;
    int bits;
    const char* subfolder;
};

TEST(KoreanSubfolder, DependsOnTheBitsRadioOnlyWhereTheGameDoes) {
    const SubfolderCase cases[] = {
        {IDC_RADIO_M1, IDC_RADIO_X86, "bin32\\GameGuard"},
        {IDC_RADIO_M1, IDC_RADIO_X64, "bin64\\GameGuard"},
        {IDC_RADIO_EMF, IDC_RADIO_X64, "bin64\\GameGuard"},
        {IDC_RADIO_EMF_TEST, IDC_RADIO_X64, "bin64\\GameGuard"},
        {IDC_RADIO_EMF_TEST, IDC_RADIO_X86, "bin\\GameGuard"},
        {IDC_RADIO_M2, IDC_RADIO_X64, "system\\GameGuard"},
        {IDC_RADIO_TKT, IDC_RADIO_X64, "Client.Win32\\GameGuard"},
        {IDC_RADIO_M2M, IDC_RADIO_X86, "QM\\Binaries\\Win64\\GameGuard"},
        // No bits radio checked reads as x86.
        {IDC_RADIO_VEXA, 0, "bin32\\GameGuard"},
    };
    for (const SubfolderCase& c : cases) {
        EXPECT_EQ(Str(catalog::KoreanSubfolder(c.game, c.bits)), c.subfolder)
            << c.game << " with " << c.bits;
    }
}

TEST(Catalogue, AGameUsesTheSameKeyInEveryFrontEnd) {
    // Radio to console code for the games both front ends know.
    const std::pair<int, const char*> both[] = {
        {1006, "M1_KOR"},   {1012, "M1_KOR_TEST"},   {1007, "M2_KOR"},  {1013, "M2_KOR_TEST"},
        {1008, "VEXA_KOR"}, {1014, "VEXA_KOR_TEST"}, {1009, "EMF_KOR"}, {1015, "EMF_KOR_TEST"},
        {1010, "EMF_TWN"},  {1011, "TEMPORA"},       {1016, "TKT"},
    };
    for (const auto& [radio, code] : both) {
        const KoreanSelection* row = catalog::FindKoreanSelection(radio);
        const ConsoleGame* game = catalog::FindConsoleGame(
            std::u16string(code, code + std::char_traits<char>::length(code)));
        ASSERT_NE(row, nullptr);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(Str(row->keyPath), Str(game->keyPath)) << code;
    }
    const catalog::EnglishSelection* english = catalog::FindEnglishSelection(IDC_RADIO_EMF_TW);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(Str(english->keyPath), Str(catalog::FindKoreanSelection(IDC_RADIO_EMF_TW)->keyPath));
}

TEST(Catalogue, KeyPathsAndNamesAreUnique) {
    std::set<std::string> keys;
    std::set<std::string> prefixes;
    for (const KoreanSelection& row : catalog::KoreanSelections()) {
        EXPECT_TRUE(keys.insert(row.keyPath).second) << row.keyPath;
        EXPECT_TRUE(prefixes.insert(row.archivePrefix).second) << row.archivePrefix;
    }
    std::set<std::string> codes;
    for (const ConsoleGame& game : catalog::ConsoleGames()) {
        EXPECT_TRUE(codes.insert(game.code).second) << game.code;
    }
}

TEST(EnglishSelections, HoldsTheTaiwanGameOnly) {
    const auto& rows = catalog::EnglishSelections();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].radio, 1010);
    EXPECT_EQ(std::u16string(rows[0].caption), u"Ember && Fall Taiwan");
    EXPECT_EQ(Str(rows[0].keyPath), "Software\\Tesquall\\TWEMF22");
    EXPECT_EQ(Str(rows[0].archivePrefix), "EMF_TW");
    EXPECT_EQ(Str(rows[0].subfolder), "bin\\GameGuard");
    EXPECT_EQ(catalog::FindEnglishSelection(IDC_RADIO_EMF), nullptr);
}

} // namespace
