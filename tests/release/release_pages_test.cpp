// The support pages of a release (release/README.txt, release/README-ko.txt) against the program:
// their game table must list what the console table and both dialogs offer, with the archive names
// the program writes, and they must quote every line the dialogs log as the dialogs write it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/game_catalog.h"
#include "logs/archive_name.h"
#include "platform/text/text.h"
#include "ui/collector_texts.h"
#include "ui/dialog_archive_name.h"
#include "ui/language_designs.h"

namespace kestro_test {
namespace {

const char* const kPages[] = {"README.txt", "README-ko.txt"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line of a page's game table; a continuation line repeats the code and console archive of
// the line before it.
struct TableRow {
    std::string code;
    std::string consoleArchive;
    std::string dialogArchive; // "-" for a game no dialog offers
    std::string dialogRow;     // the row's caption as the dialog shows it, or "-"

    bool operator==(const TableRow& other) const {
        return code == other.code && consoleArchive == other.consoleArchive &&
               dialogArchive == other.dialogArchive && dialogRow == other.dialogRow;
    }
};

void PrintTo(const TableRow& row, std::ostream* out) {
    *out << row.code << " | " << row.consoleArchive << " | " << row.dialogArchive << " | "
         << row.dialogRow;
}

std::string ReadPage(const std::string& name) {
    std::ifstream in(std::string(KESTRO_RELEASE_PAGES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The column starts of a table's rule ("----  ------  ..."), or none when `line` is no rule of
// four columns.
std::vector<std::size_t> RuleColumns(const std::string& line) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '-' && line[i] != ' ') {
            return {};
        }
        if (line[i] == '-' && (i == 0 || line[i - 1] == ' ')) {
            starts.push_back(i);
        }
    }
    return starts.size() == 4 && starts.front() == 0 ? starts : std::vector<std::size_t>{};
}

// The rows below the page's first four-column rule, up to the blank line that ends the table. The
// first three columns are ASCII, so a byte offset is a column there; the caption comes last.
std::vector<TableRow> GameTable(const std::string& page) {
    const std::vector<std::string> lines = Lines(page);
    std::size_t at = 0;
    std::vector<std::size_t> columns;
    for (; at < lines.size() && columns.empty(); ++at) {
        columns = RuleColumns(lines[at]);
    }
    std::vector<TableRow> rows;
    for (; at < lines.size() && !lines[at].empty(); ++at) {
        const std::string& line = lines[at];
        auto cell = [&](std::size_t column) {
            if (columns[column] >= line.size()) {
                return std::string();
            }
            const std::size_t end = column + 1 < columns.size() ? columns[column + 1] : line.size();
            return Trimmed(std::string_view(line).substr(columns[column], end - columns[column]));
        };
        TableRow row{cell(0), cell(1), cell(2), cell(3)};
        if (row.code.empty() && !rows.empty()) {
            row.code = rows.back().code;
            row.consoleArchive = rows.back().consoleArchive;
        }
        rows.push_back(row);
    }
    return rows;
}

std::string ShownCaption(const char16_t* caption) {
    std::string shown = platform::ToUtf8(caption);
    for (std::size_t at = shown.find("&&"); at != std::string::npos;
         at = shown.find("&&", at + 1)) {
        shown.erase(at, 1);
    }
    return shown;
}

// The table as the program has it: every game a console run knows, in the usage text's order and
// M2M last, with each dialog row that offers it and each client that row lets the user pick.
std::vector<TableRow> ProgramTable() {
    std::vector<const catalog::ConsoleGame*> games;
    for (const catalog::ConsoleGame& game : catalog::ConsoleGames()) {
        games.push_back(&game);
    }
    games.push_back(catalog::FindConsoleGame(u"M2M"));

    std::vector<TableRow> rows;
    for (const catalog::ConsoleGame* game : games) {
        const std::string console =
            platform::ToUtf8(logs::ArchiveFileName(platform::Widen(game->code)));
        const std::size_t before = rows.size();
        for (const ui::CollectorDesign* design : {&ui::KoreanDesign(), &ui::EnglishDesign()}) {
            const catalog::DialogSelection* selection = design->findSelection(game->game);
            if (selection == nullptr) {
                continue;
            }
            std::vector<catalog::Bits> clients = {catalog::Bits::X86};
            if (design->hasBitsRadios && selection->x64Enabled) {
                clients.push_back(catalog::Bits::X64);
            }
            for (catalog::Bits bits : clients) {
                const std::u16string name = ui::DialogArchiveName(
                    platform::Widen(selection->archivePrefix), design->hasBitsRadios, bits);
                rows.push_back({game->code, console, platform::ToUtf8(name),
                                ShownCaption(selection->caption)});
            }
        }
        if (rows.size() == before) {
            rows.push_back({game->code, console, "-", "-"});
        }
    }
    return rows;
}

TEST(ReleasePagesTest, GameTableListsEveryGameWithTheArchiveNamesTheProgramWrites) {
    const std::vector<TableRow> expected = ProgramTable();
    for (const char* name : kPages) {
        SCOPED_TRACE(name);
        const std::vector<TableRow> table = GameTable(ReadPage(name));
        ASSERT_FALSE(table.empty()) << "no game table (a rule of four columns) in release/" << name;
        // Row by row, so that a failure names the row that is wrong rather than the whole table.
        for (std::size_t row = 0; row < std::max(table.size(), expected.size()); ++row) {
            const TableRow none{"(no row)", "", "", ""};
            EXPECT_EQ(row < table.size() ? table[row] : none,
                      row < expected.size() ? expected[row] : none)
                << "table line " << row + 1 << " of release/" << name;
        }
    }
}

// A page may show a format's argument as anything: each piece of text around the arguments must
// stand in it as the dialog writes it.
void ExpectQuoted(const std::string& page, const char16_t* format) {
    std::string text = platform::ToUtf8(format);
    for (const char* argument : {"%s", "%d"}) {
        for (std::size_t at = text.find(argument); at != std::string::npos;
             at = text.find(argument)) {
            text.replace(at, 2, "\n");
        }
    }
    std::istringstream pieces(text);
    for (std::string piece; std::getline(pieces, piece);) {
        piece = Trimmed(piece);
        if (piece.size() > 1) {
            EXPECT_NE(page.find(piece), std::string::npos)
                << "the dialog's line \"" << piece << "\"";
        }
    }
}

TEST(ReleasePagesTest, PagesQuoteEveryLineBothDialogsLog) {
    for (const char* name : kPages) {
        SCOPED_TRACE(name);
        const std::string page = ReadPage(name);
        for (const ui::CollectorTexts* texts : {&ui::kKoreanTexts, &ui::kEnglishTexts}) {
            for (const char16_t* line :
                 {texts->pathLine, texts->startLine, texts->fileLine, texts->addFailedLine,
                  texts->endLine, texts->savedLine, texts->notSavedLine, texts->collectFailedLine,
                  texts->openFailedLine}) {
                ExpectQuoted(page, line);
            }
        }
    }
}

TEST(ReleasePagesTest, KoreanPageStartsWithTheByteOrderMarkNotepadNeeds) {
    const std::string page = ReadPage("README-ko.txt");
    EXPECT_EQ(std::string_view(page).substr(0, kByteOrderMark.size()), kByteOrderMark);
    EXPECT_EQ(platform::ToUtf8(platform::FromUtf8(page)), page) << "not valid UTF-8";
    EXPECT_NE(ReadPage("README.txt").substr(0, kByteOrderMark.size()), kByteOrderMark);
}

} // namespace
} // namespace kestro_test
