/*
 * Checks the conversions between UTF-8 and UTF-16, the decoder that takes one UTF-8 sequence at a
 * time, and the plain widening of bytes to units. Well-formed text must survive both directions
 * unchanged. Malformed text must turn into U+FFFD, and conversion must carry on with whatever
 * follows. The cases are tables run through one loop each, and the text in a failure message names
 * the case.
 */
#include "platform/text/text.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* what;
    std::u16string utf16;
    std::string utf8;
};

// Each pair converts both ways: names inside archives depend on exact UTF-8 bytes.
TEST(Utf8Conversion, RoundTripsEveryEncodedLength) {
    // The cases cover one to four bytes per character. The pair D83D DE00 stands for U+1F600 and
    // must become one four-byte sequence, not two of three bytes.
    const Utf8Case cases[] = {
        {"empty", u"", ""},
        {"ascii", u"TKT_erl.zip", "TKT_erl.zip"},
        {"two bytes", u"\u00e9", "\xc3\xa9"},
        {"three bytes (Korean)", u"\uc218\uc9d1", "\xec\x88\x98\xec\xa7\x91"},
        {"surrogate pair", u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
        {"highest code point", u"\xdbff\xdfff", "\xf4\x8f\xbf\xbf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ToUtf8(c.utf16), c.utf8) << c.what;
        EXPECT_EQ(platform::FromUtf8(c.utf8), c.utf16) << c.what;
    }
}

TEST(Utf8Conversion, LoneSurrogatesBecomeReplacementNotInvalidUtf8) {
    // The z after the lone high surrogate must survive: only the surrogate itself is replaced, by
    // EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(platform::ToUtf8(u"a\xd800z"), "a\xef\xbf\xbdz");
    EXPECT_EQ(platform::ToUtf8(u"\xdc00"), "\xef\xbf\xbd");
    EXPECT_EQ(platform::ToUtf8(u"\xd800"), "\xef\xbf\xbd");
}

TEST(Utf8Conversion, MalformedInputNeverReadsPastTheEnd) {
    // One bad sequence gives one U+FFFD, however many bytes it spans: the four bytes F4 90 80 80
    // give a single one.
    const struct {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"truncated sequence at end", "a\xe3\x81", u"a\xfffd"},
        {"stray continuation byte", "\x80z", u"\xfffdz"},
        {"overlong slash", "\xc0\xaf", u"\xfffd"},
        {"encoded surrogate", "\xed\xa0\x80", u"\xfffd"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", u"\xfffd"},
        {"invalid lead byte", "\xff!", u"\xfffd!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FromUtf8(c.utf8), c.utf16) << c.what;
}

// The one decoder that FromUtf8 and the Linux port's file names share: what it takes as one
// sequence, and what it calls valid.
TEST(Utf8Conversion, DecodesOneSequenceAtATime) {
    // For bad input the length says how many bytes to skip. In E3 81 E3 81 81 it is 2, so the next
    // call starts at the second E3 and loses no good character.
    const struct {
        const char* what;
        std::string bytes;
        char32_t codePoint;
        std::size_t length;
        bool valid;
    } cases[] = {
        {"ascii", "az", U'a', 1, true},
        {"two bytes", "\xc3\xa9z", 0xE9, 2, true},
        {"three bytes", "\xec\x88\x98", 0xC218, 3, true},
        {"four bytes", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},
        {"stray continuation byte", "\x80\x80", 0xFFFD, 1, false},
        {"invalid lead byte", "\xf8\x80", 0xFFFD, 1, false},
        {"cut short by the end", "\xe3\x81", 0xFFFD, 2, false},
        {"cut short by a lead byte", "\xe3\x81\xe3\x81\x81", 0xFFFD, 2, false},
        {"cut short at once", "\xc3z", 0xFFFD, 1, false},
        {"overlong", "\xc0\xaf", 0xFFFD, 2, false},
        {"surrogate", "\xed\xa0\x80", 0xFFFD, 3, false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", 0xFFFD, 4, false},
    };
    for (const auto& c : cases) {
        const platform::Utf8Sequence sequence = platform::DecodeUtf8(c.bytes);
        EXPECT_EQ(sequence.codePoint, c.codePoint) << c.what;
        EXPECT_EQ(sequence.length, c.length) << c.what;
        EXPECT_EQ(sequence.valid, c.valid) << c.what;
    }
}

TEST(Widen, KeepsEveryByteAsOneUnit) {
    EXPECT_EQ(platform::Widen("Software\\WOW6432Node\\dunmel\\TKT"),
              u"Software\\WOW6432Node\\dunmel\\TKT");
    // The explicit length keeps the leading zero byte, which would otherwise make the input empty.
    EXPECT_EQ(platform::Widen(std::string_view("\0x", 2)), std::u16string(u"\0x", 2));
}

} // namespace
