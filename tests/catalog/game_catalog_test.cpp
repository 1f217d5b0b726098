// The built-in game catalogue: lookups, the rules every row must keep, and the agreement between
// the front ends' tables. The rows' values themselves are checked where they take effect: in the
// console runs and the dialogs' collections.
#include "catalog/game_catalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

using catalog::Bits;
using catalog::ConsoleGame;
using catalog::DialogSelection;
using catalog::Game;

// Building a std::string from a null pointer is undefined, so null gets a text of its own; two
// null fields then compare equal and a failure can be printed.
std::string Str(const char* text) {
    return text == nullptr ? "(null)" : text;
}

bool EndsWithGameGuard(const char* subfolder) {
    const std::string_view text = subfolder == nullptr ? "" : subfolder;
    // The backslash and GameGuard make 10 characters. A longer text must end in them, so
    // bin\GameGuard passes, while \GameGuard with nothing before it and MyGameGuard fail.
    return text == "GameGuard" ||
           (text.size() > 10 && text.substr(text.size() - 10) == "\\GameGuard");
}

// A key path below a root: parts separated by single backslashes, none at either end.
bool IsRelativeKeyPath(const char* keyPath) {
    // Null is read as empty and fails; the emptiness test comes first because front and back need
    // at least one character.
    const std::string_view text = keyPath == nullptr ? "" : keyPath;
    return !text.empty() && text.front() != '\\' && text.back() != '\\' &&
           text.find("\\\\") == std::string_view::npos;
}

TEST(ConsoleTable, CodesAreUniqueUpperCaseAndEveryRowIsComplete) {
    std::set<std::string> codes;
    std::set<Game> games;
    for (const ConsoleGame& row : catalog::ConsoleGames()) {
        SCOPED_TRACE(Str(row.code));
        // insert reports false for a value already in the set, so a repeated code or game fails at
        // the second row that holds it.
        EXPECT_TRUE(codes.insert(row.code).second);
        EXPECT_TRUE(games.insert(row.game).second);
        for (const char* c = row.code; *c != '\0'; ++c) {
            EXPECT_FALSE(*c >= 'a' && *c <= 'z') << "codes are matched upper-cased";
        }
        EXPECT_TRUE(IsRelativeKeyPath(row.keyPath)) << Str(row.keyPath);
        EXPECT_TRUE(EndsWithGameGuard(row.subfolder)) << Str(row.subfolder);
        EXPECT_FALSE(Str(row.description).empty());
    }
}

struct LookupCase {
    std::u16string code;
    const char* expectedCode; // null: not found
};

// Folding case is the one liberty taken: spaces and tabs are not trimmed, EMF is only the start of
// a code, and EMF_KOR_TESTS is one letter too long. The TKT entry built with length 4 keeps its
// trailing null character, so a lookup that stopped at the null would wrongly match.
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
    // M2M is accepted by code although no listed row has it, so its key and folder are compared
    // with the dialog's row; the console has a single folder, which must be the 64-bit one.
    const ConsoleGame* game = catalog::FindConsoleGame(u"M2M");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->game, Game::M2M);
    const DialogSelection* row = catalog::FindSelection(catalog::KoreanSelections(), Game::M2M);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Str(game->keyPath), Str(row->keyPath));
    EXPECT_EQ(Str(game->subfolder), Str(row->subfolderX64));
    for (const ConsoleGame& listed : catalog::ConsoleGames()) {
        EXPECT_NE(listed.game, Game::M2M);
    }
}

// What every row of a dialog's table must keep, whichever dialog shows it.
template <std::size_t N> void ExpectSoundSelections(const std::array<DialogSelection, N>& rows) {
    std::set<Game> games;
    std::set<std::string> prefixes;
    for (const DialogSelection& row : rows) {
        SCOPED_TRACE(Str(row.archivePrefix));
        EXPECT_TRUE(games.insert(row.game).second);
        EXPECT_TRUE(prefixes.insert(row.archivePrefix).second) << "two games, one archive name";
        // Compares addresses: the lookup must return this element of the table, not an equal copy
        // or an earlier row for the same game.
        EXPECT_EQ(catalog::FindSelection(rows, row.game), &row);
        EXPECT_TRUE(IsRelativeKeyPath(row.keyPath)) << Str(row.keyPath);
        EXPECT_TRUE(EndsWithGameGuard(row.subfolderX86)) << Str(row.subfolderX86);
        EXPECT_TRUE(EndsWithGameGuard(row.subfolderX64)) << Str(row.subfolderX64);
        EXPECT_NE(row.caption, nullptr);
        // The checked radio is never a disabled one, and a game whose 64-bit client cannot be
        // chosen cannot depend on it.
        if (!row.x64Enabled) {
            EXPECT_EQ(row.checkedBits, Bits::X86);
            EXPECT_EQ(Str(row.subfolderX86), Str(row.subfolderX64));
        }
    }
}

TEST(DialogSelections, EveryRowIsSound) {
    ExpectSoundSelections(catalog::KoreanSelections());
    ExpectSoundSelections(catalog::EnglishSelections());
}

// Finds the console's row by game instead of by code. M2M is missing from the listed rows and
// needs the lookup by code; another game without a row gives null.
const ConsoleGame* ConsoleRowOf(Game game) {
    for (const ConsoleGame& row : catalog::ConsoleGames()) {
        if (row.game == game) {
            return &row;
        }
    }
    return game == Game::M2M ? catalog::FindConsoleGame(u"M2M") : nullptr;
}

// A game keeps its install folder in one registry key, whichever front end collects it.
template <std::size_t N> void ExpectConsoleKeys(const std::array<DialogSelection, N>& rows) {
    for (const DialogSelection& row : rows) {
        const ConsoleGame* console = ConsoleRowOf(row.game);
        // A fatal assertion leaves this helper only, so the null row is not read and the caller
        // still goes on to its next table.
        ASSERT_NE(console, nullptr) << Str(row.archivePrefix) << " cannot be collected by code";
        EXPECT_EQ(Str(row.keyPath), Str(console->keyPath)) << Str(console->code);
    }
}

// Only the keys are compared, since folders may differ: Morwyn1 has bin32\GameGuard or
// bin64\GameGuard in the Korean dialog but GameGuard on the console.
TEST(Catalogue, AGameUsesTheSameKeyInEveryFrontEnd) {
    ExpectConsoleKeys(catalog::KoreanSelections());
    ExpectConsoleKeys(catalog::EnglishSelections());
}

TEST(Catalogue, OnlyTheConsoleCollectsTheUsaClientAndOnlyEnglishOffersTaiwanAlone) {
    EXPECT_EQ(catalog::FindSelection(catalog::KoreanSelections(), Game::EmberFallUsa), nullptr);
    EXPECT_EQ(catalog::FindSelection(catalog::EnglishSelections(), Game::EmberFallUsa), nullptr);
    // The size is asserted first because front needs a row to return.
    ASSERT_EQ(catalog::EnglishSelections().size(), 1u);
    EXPECT_EQ(catalog::EnglishSelections().front().game, Game::EmberFallTaiwan);
}

// The same game in different front ends: each table holds its own folder.
struct FolderCase {
    // bits selects between the dialog row's two folders; the console row has one, so its expected
    // value does not depend on bits.
    Game game;
    Bits bits;
    const char* korean;
    const char* console;
};

TEST(Subfolder, FollowsTheClientOnlyWhereTheGameKeepsOneFolderPerClient) {
    const FolderCase cases[] = {
        {Game::Morwyn1, Bits::X86, "bin32\\GameGuard", "GameGuard"},
        {Game::Morwyn1, Bits::X64, "bin64\\GameGuard", "GameGuard"},
        {Game::Vexa, Bits::X64, "bin64\\GameGuard", "bin32\\GameGuard"},
        {Game::EmberFall, Bits::X86, "bin\\GameGuard", "bin\\GameGuard"},
        {Game::EmberFall, Bits::X64, "bin64\\GameGuard", "bin\\GameGuard"},
        {Game::Morwyn2, Bits::X64, "system\\GameGuard", "system\\GameGuard"},
        {Game::Tkt, Bits::X64, "Client.Win32\\GameGuard", "Client.Win32\\GameGuard"},
    };
    // From X86 to X64 the dialog folder of EmberFall changes from bin to bin64, while the console
    // stays at bin.
    for (const FolderCase& c : cases) {
        const DialogSelection* row = catalog::FindSelection(catalog::KoreanSelections(), c.game);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Str(catalog::Subfolder(*row, c.bits)), c.korean) << Str(row->archivePrefix);
        EXPECT_EQ(Str(ConsoleRowOf(c.game)->subfolder), c.console) << Str(row->archivePrefix);
    }
}

} // namespace
