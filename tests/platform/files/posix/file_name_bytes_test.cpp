// Linux file names as bytes: valid UTF-8 reads as FromUtf8 reads it, every other byte comes back
// to the very byte it was, so a found file opens whatever its name holds.
#include "platform/files/posix/file_name_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/text.h"

namespace {

TEST(FileNameBytes, ValidUtf8ReadsAsFromUtf8ReadsIt) {
    for (const std::string name : {"a.erl", "\xec\x88\x98\xec\xa7\x91.erl", "\xf0\x9f\x98\x80",
                                   "\xc3\xa9\xf4\x8f\xbf\xbf"}) {
        EXPECT_EQ(platform::FromFileName(name), platform::FromUtf8(name)) << name;
        EXPECT_EQ(platform::ToFileName(platform::FromFileName(name)), name) << name;
    }
}

TEST(FileNameBytes, EveryOtherByteComesBackAsItWas) {
    const struct {
        const char* what;
        std::string bytes;
        std::u16string name;
    } cases[] = {
        {"latin-1", "caf\xe9.erl", u"caf\xdce9.erl"},
        {"stray continuation byte", "\x80z", u"\xdc80z"},
        {"cut short", "a\xe3\x81", u"a\xdce3\xdc81"},
        {"cut short by a valid sequence", "\xe3\xc3\xa9", u"\xdce3\x00e9"},
        {"overlong", "\xc0\xaf", u"\xdcc0\xdcaf"},
        {"encoded surrogate", "\xed\xa0\x80", u"\xdced\xdca0\xdc80"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"},
        {"invalid lead byte", "\xff!", u"\xdcff!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::FromFileName(c.bytes), c.name) << c.what;
        EXPECT_EQ(platform::ToFileName(c.name), c.bytes) << c.what;
    }
}

} // namespace
