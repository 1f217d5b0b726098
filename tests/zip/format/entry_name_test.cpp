/*
 * Checks how entry names are made, with a table of cases for each step: a found name to an entry
 * name, an entry name to the UTF-8 header name with its flag and method, and a suffix to the
 * choice of storing over deflating. Many lengths sit close to a limit, with a surrogate pair as
 * the character that a plain cut would split.
 */
#include "zip/format/entry_name.h"

#include <gtest/gtest.h>
#include <string>

#include "platform/text/text.h"
#include "zip/format/archive_entry.h"

namespace {

std::u16string Repeat(std::u16string_view unit, std::size_t count) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

// A found name becomes an entry name that no extractor reads as a path, in the collection's length.
TEST(EntryNameOfFoundName, CutsAndNeutralisesBackslashes) {
    // 253 letters and the pair make 255 units, so a plain cut at 254 would leave half a pair, and
    // the result stops at 253. After 252 letters the pair ends exactly at 254 and stays.
    const std::u16string pair = u"\U0001F600"; // one character, two units
    struct Case {
        const char* what;
        std::u16string found;
        std::u16string entry;
    } const cases[] = {
        {"plain", u"a.erl", u"a.erl"},
        {"empty", u"", u""},
        {"climbing out", u"..\\..\\x.erl", u".._.._x.erl"},
        {"slashes are left to the writer", u"a/b.erl", u"a/b.erl"},
        {"254 units kept whole", Repeat(u"b", 254), Repeat(u"b", 254)},
        {"cut to 254 units", Repeat(u"c", 300), Repeat(u"c", 254)},
        {"a pair at the cut is left out whole", Repeat(u"d", 253) + pair, Repeat(u"d", 253)},
        {"a pair before the cut stays", Repeat(u"e", 252) + pair + u"f", Repeat(u"e", 252) + pair},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zip::EntryNameOfFoundName(c.found), c.entry) << c.what;
    }
}

// The name as the headers carry it: cut to the units and bytes the format keeps, never inside a
// character, backslashes as the format's separator, flagged UTF-8 exactly when it is not ASCII.
TEST(HeaderNameOf, CutsConvertsAndFlagsTheName) {
    const std::u16string pair = u"\U0001F600";
    // Two limits apply, 259 units and 259 bytes. 257 letters and the pair fit as 259 units but
    // take 257 + 4 = 261 bytes, so the pair goes and, with ASCII alone left, the flag is 0. The
    // name with a terminator inside is given its length of 10, since the string would otherwise
    // end there before the function saw the rest.
    struct Case {
        const char* what;
        std::u16string entry;
        std::string utf8;
        std::uint16_t flag;
        std::uint16_t method;
    } const cases[] = {
        {"plain", u"a.erl", "a.erl", 0, zip::kMethodDeflate},
        {"empty is refused later", u"", "", 0, zip::kMethodDeflate},
        {"up to the first terminator", std::u16string(u"a.erl\0.zip", 10), "a.erl", 0,
         zip::kMethodDeflate},
        {"backslashes as slashes", u"dir\\a.erl", "dir/a.erl", 0, zip::kMethodDeflate},
        {"stored by its suffix", u"old.ZIP", "old.ZIP", 0, zip::kMethodStored},
        {"Hangul is flagged", u"\uB85C\uADF8.erl", "\xEB\xA1\x9C\xEA\xB7\xB8.erl",
         zip::kFlagUtf8Name, zip::kMethodDeflate},
        {"a lone surrogate as U+FFFD", u"\xD800", "\xEF\xBF\xBD", zip::kFlagUtf8Name,
         zip::kMethodDeflate},
        {"cut to 259 units", Repeat(u"a", 300), std::string(259, 'a'), 0, zip::kMethodDeflate},
        {"a pair at the unit cut is left out whole", Repeat(u"a", 258) + pair,
         std::string(258, 'a'), 0, zip::kMethodDeflate},
        {"cut to 259 bytes at a character's start", Repeat(u"a", 257) + pair, std::string(257, 'a'),
         0, zip::kMethodDeflate},
        {"cut bytes keep the flag of what is left", u"\uB85C" + Repeat(u"a", 256) + u"\uB85C",
         "\xEB\xA1\x9C" + std::string(256, 'a'), zip::kFlagUtf8Name, zip::kMethodDeflate},
    };
    for (const Case& c : cases) {
        const zip::HeaderName name = zip::HeaderNameOf(c.entry);
        EXPECT_EQ(name.utf8, c.utf8) << c.what;
        EXPECT_LE(name.utf8.size(), zip::kMaxNameBytes) << c.what;
        EXPECT_EQ(name.utf8Flag, c.flag) << c.what;
        EXPECT_EQ(name.method, c.method) << c.what;
    }
    // The UTF-16 form is cut as well, to 258 units and not to 259 with half a pair.
    EXPECT_EQ(zip::HeaderNameOf(Repeat(u"a", 258) + pair).units, Repeat(u"a", 258));
}

TEST(IsStoredName, SuffixesOfCompressedFormats) {
    struct Case {
        const char* name;
        bool stored;
    };
    // The whole part after the last dot decides, so file.zip.txt and file.zipx are not stored,
    // while .zip is, with nothing before its dot.
    const Case cases[] = {
        {"logs.zip", true},
        {"LOGS.ZIP", true},
        {"data.Gz", true},
        {"old.z", true},
        {"old.Z", true},
        {"backup.tar.gz", true},
        {".zip", true},
        {".tgz", true},
        {"a.zoo", true},
        {"a.ARC", true},
        {"a.lzh", true},
        {"a.arj", true},
        {"dir/file.TgZ", true},
        {"noextension", false},
        {"file.zip.txt", false},
        {"file.zipx", false},
        {"file.erl", false},
        {"file.", false},
        {"file.g", false},
        {"file.gzip", false},
        {"zip", false},
        {"a.zip/b", false},
        {"", false},
        {"file.7z", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zip::IsStoredName(platform::FromUtf8(c.name)), c.stored) << c.name;
    }
}

// Only A to Z fold: a Turkish dotted capital I or a full-width letter is not an ASCII letter.
TEST(IsStoredName, CaseFoldingStopsAtAscii) {
    // Lower-casing by Unicode or Turkish rules could turn this letter into a plain i and make the
    // suffix match.
    EXPECT_FALSE(zip::IsStoredName(u"file.z\u0130p"));
    EXPECT_FALSE(zip::IsStoredName(u"file.\uFF3Aip"));
    // The combining accent is a fourth unit after zip, so the suffix is longer than the one it
    // resembles.
    EXPECT_FALSE(zip::IsStoredName(u"file.zi\u0070\u0301"));
}

} // namespace
