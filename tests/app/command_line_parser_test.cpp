// The option table that command lines give. Each case is a whole command line and the whole table
// it must give, so a stray or missing entry fails as surely as a wrong value.
#include "app/command_line_parser.h"

#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Table = Utility::CCommandLineParser::OptionTable;

struct ParseCase {
    const char* what;
    std::u16string commandLine;
    Table table;
};

std::string Printable(const std::u16string& text) {
    return platform::ToUtf8(text);
}

std::string Printable(const Table& table) {
    std::string out;
    for (const auto& [name, value] : table) {
        out += "[" + Printable(name) + "] = [" + Printable(value) + "]\n";
    }
    return out;
}

const ParseCase kCases[] = {
    // The worked examples.
    {"hyphen switch", u"Kestro.exe -game:EMF_KOR", {{u"kestro.exe", u""}, {u"game", u"EMF_KOR"}}},
    {"slash switches, quoted value with a space",
     u"Kestro.exe /GAME:emf_kor /out:\"D:\\My Logs\\x.zip\"",
     {{u"kestro.exe", u""}, {u"game", u"emf_kor"}, {u"out", u"D:\\My Logs\\x.zip"}}},
    {"unquoted value ends at a hyphen; the rest is the known name game",
     u"Kestro.exe game:TKT -basedir:D:\\Games\\My-Game",
     {{u"kestro.exe", u""}, {u"game", u"TKT"}, {u"basedir", u"D:\\Games\\My"}}},
    {"quoted value keeps its hyphen",
     u"Kestro.exe -basedir:\"D:\\Games\\My-Game\" game:TKT",
     {{u"kestro.exe", u""}, {u"basedir", u"D:\\Games\\My-Game"}, {u"game", u"TKT"}}},

    // Switch characters are optional and may repeat; names are lower-cased, values are not.
    {"bare name", u"h", {{u"h", u""}}},
    {"hyphen", u"-h", {{u"h", u""}}},
    {"slash, upper case", u"/H", {{u"h", u""}}},
    {"two hyphens", u"--h", {{u"h", u""}}},
    {"question mark is a name", u"k /?", {{u"k", u""}, {u"?", u""}}},
    {"value keeps its case", u"-GaMe:Emf_Kor", {{u"game", u"Emf_Kor"}}},
    {"leading spaces", u"   -h", {{u"h", u""}}},

    // Empty and missing values.
    {"empty text", u"", {}},
    {"only separators", u" - / ", {}},
    {"colon at the very end gives an empty value", u"k game:", {{u"k", u""}, {u"game", u""}}},
    {"repeat without value keeps the value", u"-game:A -game", {{u"game", u"A"}}},
    {"repeat with value replaces it", u"-game:A -game:B", {{u"game", u"B"}}},
    {"colon with no name goes to the last entry", u"-game:A :B", {{u"game", u"B"}}},
    {"colon after a space belongs to the name before", u"-game :X", {{u"game", u"X"}}},
    {"quotes and spaces before the colon are skipped", u"-game \" :X", {{u"game", u"X"}}},
    {"a quote right after a name is part of it", u"-game\":X", {{u"game\"", u"X"}}},
    {"value before any name is dropped", u":X -h", {{u"h", u""}}},
    {"colon at the end of a repeated name keeps the old value",
     u"-game:A -game:",
     {{u"game", u"A"}}},

    // Quotes.
    {"unterminated quoted value takes the rest",
     u"-out:\"C:\\a b -c /d",
     {{u"out", u"C:\\a b -c /d"}}},
    {"quoted empty value", u"-game:\"\" -h", {{u"game", u""}, {u"h", u""}}},
    {"quoted value keeps a leading space", u"-game:\" EMF_KOR\"", {{u"game", u" EMF_KOR"}}},
    {"quoted program path is one name",
     u"\"C:\\Program Files\\Kestro.exe\" -h",
     {{u"c:\\program files\\kestro.exe", u""}, {u"h", u""}}},
    {"unterminated quoted name takes the rest", u"\"a b -c", {{u"a b -c", u""}}},
    {"text after a closing value quote starts the next token",
     u"-a:\"x\"b:y",
     {{u"a", u"x"}, {u"b", u"y"}}},

    // Unquoted program paths are tokenised like anything else.
    {"drive letter becomes a one-letter name",
     u"C:\\Tools\\Kestro.exe -h",
     {{u"c", u"\\Tools\\Kestro.exe"}, {u"h", u""}}},

    // A tab is an ordinary character.
    {"tab then hyphen: the value keeps the tab",
     u"game:A\t-out:x",
     {{u"game", u"A\t"}, {u"out", u"x"}}},
    {"tab without hyphen: the value runs on", u"game:A\tout:x", {{u"game", u"A\tout:x"}}},
    {"colon inside an unquoted value is kept", u"-out:D:x:y", {{u"out", u"D:x:y"}}},
};

// Test listings show a case by what it shows, not as the bytes of the object (pointers included,
// which would change the listed names from run to run). CTest takes the listed text as the test's
// name: no spaces (the 32-bit Wine runs cut names at the first one, and cases collided) and no
// semicolons (a list separator to CMake).
void PrintTo(const ParseCase& c, std::ostream* os) {
    for (const char* p = c.what; *p != '\0'; ++p) {
        *os << (*p == ';' ? ',' : *p == ' ' ? '_' : *p);
    }
}

class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, GivesExactlyTheExpectedOptions) {
    const ParseCase& c = GetParam();
    const Utility::CCommandLineParser parser(c.commandLine);
    EXPECT_EQ(Printable(parser.Options()), Printable(c.table))
        << c.what << "\ncommand line: " << Printable(c.commandLine);
    EXPECT_EQ(parser.CommandLine(), c.commandLine);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ParseTable, testing::ValuesIn(kCases));

TEST(FindOption, MatchesNamesWithoutRegardToCaseAndTellsEmptyFromAbsent) {
    const Utility::CCommandLineParser parser(u"Kestro.exe -Game: -OUT:X");
    ASSERT_TRUE(parser.FindOption(u"GAME").has_value());
    EXPECT_EQ(*parser.FindOption(u"game"), u"");
    EXPECT_EQ(parser.FindOption(u"oUt"), std::optional<std::u16string>(u"X"));
    EXPECT_FALSE(parser.FindOption(u"basedir").has_value());
    EXPECT_FALSE(parser.FindOption(u"gam").has_value()) << "the whole name must match";
    EXPECT_FALSE(Utility::CCommandLineParser().FindOption(u"h").has_value());
}

TEST(Parse, StartsEachTextFromAnEmptyTable) {
    Utility::CCommandLineParser parser(u"-game:TKT -h");
    parser.Parse(u"-out:x");
    EXPECT_EQ(Printable(parser.Options()), Printable(Table{{u"out", u"x"}}));
    parser.Parse(u"");
    EXPECT_TRUE(parser.Options().empty());
}

} // namespace
