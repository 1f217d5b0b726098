// The Windows path operations, as the collection code relies on them; the overflow case shows
// the behaviour the POSIX join copies.
#include "platform/paths/path_append.h"
#include "platform/paths/path_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Paths are joined in a PathBuffer and read back whole, then file names are taken from plain
// strings. A join adds a backslash only where neither side supplies one, and a result over 259
// units fails and leaves the buffer empty.
struct JoinCase {
    std::u16string path;
    std::u16string more;
    std::u16string joined;
};

TEST(AppendPath, JoinsWithOneBackslash) {
    const JoinCase cases[] = {
        {u"C:\\Games\\TKT", u"Client.Win32\\GameGuard", u"C:\\Games\\TKT\\Client.Win32\\GameGuard"},
        {u"C:\\Games\\TKT\\", u"GameGuard", u"C:\\Games\\TKT\\GameGuard"},
        {u"C:\\Games\\TKT", u"\\GameGuard", u"C:\\Games\\TKT\\GameGuard"},
        {u"", u"*.erl", u"*.erl"},
        {u"C:\\Games", u"", u"C:\\Games"},
    };
    for (const JoinCase& c : cases) {
        platform::PathBuffer buffer;
        ASSERT_TRUE(buffer.Assign(c.path));
        EXPECT_TRUE(platform::AppendPath(buffer, c.more.c_str()));
        EXPECT_EQ(buffer.view(), c.joined);
    }
}

TEST(AppendPath, AJoinThatDoesNotFitEmptiesThePath) {
    const std::u16string base = u"C:\\" + std::u16string(247, u'x'); // 250 units
    platform::PathBuffer buffer;
    ASSERT_TRUE(buffer.Assign(base));
    EXPECT_TRUE(platform::AppendPath(buffer, u"12345678")); // 259 units: fits
    EXPECT_EQ(buffer.view().size(), 259u);

    // The buffer must start from the base again, as the join above has filled it; 250 units, a
    // backslash and 9 more make 260.
    ASSERT_TRUE(buffer.Assign(base));
    EXPECT_FALSE(platform::AppendPath(buffer, u"123456789"));
    EXPECT_EQ(buffer.view(), u"");
}

TEST(FindFileName, TakesThePartAfterTheLastSeparator) {
    EXPECT_EQ(std::u16string(platform::FindFileName(u"C:\\Tools\\Kestro.exe")), u"Kestro.exe");
    EXPECT_EQ(std::u16string(platform::FindFileName(u"Kestro.exe")), u"Kestro.exe");
    // A backslash at the end is not taken as the last separator, so the folder's name comes back
    // with it rather than as an empty string.
    EXPECT_EQ(std::u16string(platform::FindFileName(u"C:\\Games\\TKT\\")), u"TKT\\");
}

} // namespace
