// The Windows path operations, as the collection code relies on them; the overflow case shows
// the behaviour the POSIX join copies.
#include "platform/paths/path_append.h"
#include "platform/paths/path_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
        char16_t buffer[platform::kMaxPath] = {};
        c.path.copy(buffer, c.path.size());
        EXPECT_TRUE(platform::AppendPath(buffer, c.more.c_str()));
        EXPECT_EQ(std::u16string(buffer), c.joined);
    }
}

TEST(AppendPath, AJoinThatDoesNotFitEmptiesThePath) {
    const std::u16string base = u"C:\\" + std::u16string(247, u'x'); // 250 units
    char16_t buffer[platform::kMaxPath] = {};
    base.copy(buffer, base.size());
    EXPECT_TRUE(platform::AppendPath(buffer, u"12345678")); // 259 units: fits
    EXPECT_EQ(std::u16string(buffer).size(), 259u);

    base.copy(buffer, base.size());
    buffer[base.size()] = u'\0';
    EXPECT_FALSE(platform::AppendPath(buffer, u"123456789"));
    EXPECT_EQ(std::u16string(buffer), u"");
}

TEST(FindFileName, TakesThePartAfterTheLastSeparator) {
    EXPECT_EQ(std::u16string(platform::FindFileName(u"C:\\Tools\\Kestro.exe")), u"Kestro.exe");
    EXPECT_EQ(std::u16string(platform::FindFileName(u"Kestro.exe")), u"Kestro.exe");
    EXPECT_EQ(std::u16string(platform::FindFileName(u"C:\\Games\\TKT\\")), u"TKT\\");
}

} // namespace
