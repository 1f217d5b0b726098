#include "zip/format/entry_name.h"

#include <gtest/gtest.h>
#include <string>

#include "platform/text/text.h"

namespace {

TEST(IsStoredName, SuffixesOfCompressedFormats) {
    struct Case {
        const char* name;
        bool stored;
    };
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
    EXPECT_FALSE(zip::IsStoredName(u"file.z\u0130p"));
    EXPECT_FALSE(zip::IsStoredName(u"file.\uFF3Aip"));
    EXPECT_FALSE(zip::IsStoredName(u"file.zi\u0070\u0301"));
}

} // namespace
