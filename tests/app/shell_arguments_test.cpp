// Arguments as a POSIX shell hands them over, joined into one text and parsed: each must reach
// the option table as the user typed it.
#include "app/command_line_parser.h"
#include "platform/process/command_line.h"

#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Table = Utility::CCommandLineParser::OptionTable;

// One command line as a shell delivers it: arguments are the separate words after the shell has
// removed its own quotes, the first being the program, and table is the parse expected once they
// are joined.
struct ShellCase {
    const char* what;
    std::vector<std::u16string> arguments;
    Table table;
};

// Names are expected in lower case and values as typed: --H gives h, and /opt/My Tools/kestro
// becomes the name /opt/my tools/kestro, while /tmp/My Logs/x.zip keeps its capitals as a value.
// The program itself is a name with an empty value.
const ShellCase kCases[] = {
    {"a value with spaces and slashes stays whole",
     {u"./kestro", u"-game:TKT", u"-out:/tmp/My Logs/x.zip"},
     {{u"./kestro", u""}, {u"game", u"TKT"}, {u"out", u"/tmp/My Logs/x.zip"}}},
    {"a hyphen inside a value does not cut it",
     {u"kestro", u"-basedir:/home/me/My-Game"},
     {{u"kestro", u""}, {u"basedir", u"/home/me/My-Game"}}},
    {"folders of the program path never become options",
     {u"/srv/game/h/kestro"},
     {{u"/srv/game/h/kestro", u""}}},
    {"a program path with a space",
     {u"/opt/My Tools/kestro", u"-h"},
     {{u"/opt/my tools/kestro", u""}, {u"h", u""}}},
    {"switches and empty values pass unchanged",
     {u"kestro", u"--H", u"/game:", u"-out:"},
     {{u"kestro", u""}, {u"h", u""}, {u"game", u""}, {u"out", u""}}},
    {"a value already quoted by the user is left alone",
     {u"kestro", u"-out:\"/tmp/a b\""},
     {{u"kestro", u""}, {u"out", u"/tmp/a b"}}},
    {"empty arguments vanish",
     {u"kestro", u"", u"-game:TKT", u""},
     {{u"kestro", u""}, {u"game", u"TKT"}}},
    {"non-ASCII values",
     {u"kestro", u"-basedir:/게임/엠버 폴"},
     {{u"kestro", u""}, {u"basedir", u"/게임/엠버 폴"}}},
};

// Brackets make an empty value or a stray space visible in a failure: -game:TKT prints as [game] =
// [TKT].
std::string Printable(const Table& table) {
    std::string out;
    for (const auto& [name, value] : table) {
        out += "[" + platform::ToUtf8(name) + "] = [" + platform::ToUtf8(value) + "]\n";
    }
    return out;
}

TEST(JoinCommandLine, ArgumentsReachTheOptionTableAsTyped) {
    for (const ShellCase& c : kCases) {
        const std::u16string text = platform::JoinCommandLine(c.arguments);
        const Utility::CCommandLineParser parser(text);
        EXPECT_EQ(Printable(parser.Options()), Printable(c.table))
            << c.what << "\njoined: " << platform::ToUtf8(text);
    }
}

TEST(JoinCommandLine, QuotesOnlyWhereNeeded) {
    // The program is quoted even with no space in it; -game:TKT stays bare, and -out:/a b gets
    // quotes round its value alone.
    EXPECT_EQ(platform::JoinCommandLine({u"k", u"-game:TKT", u"-out:/a b"}),
              u"\"k\" -game:TKT -out:\"/a b\"");
    EXPECT_EQ(platform::JoinCommandLine({}), u"");
}

} // namespace
