// The POSIX path join: the catalogue's backslashes become real folders, and a join that does not
// fit 260 units behaves as the Windows one does.
#include "platform/paths/found_name.h"
#include "platform/paths/path_append.h"
#include "platform/paths/path_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Most tests assign a path to a PathBuffer, join a second part to it and read the whole buffer
// back. AppendPath turns backslashes into slashes and drops leading separators of the added part,
// while AppendFoundName leaves that part unchanged. Either one empties the buffer when the result
// would pass 259 units.
struct JoinCase {
    std::u16string path;
    std::u16string more;
    std::u16string joined;
};

TEST(AppendPath, JoinsWithOneSlash) {
    const JoinCase cases[] = {
        {u"/games/tkt", u"Client.Win32\\GameGuard", u"/games/tkt/Client.Win32/GameGuard"},
        {u"/games/tkt/", u"GameGuard", u"/games/tkt/GameGuard"},
        {u"/games/tkt", u"\\GameGuard", u"/games/tkt/GameGuard"},
        {u"/games/tkt", u"//a", u"/games/tkt/a"},
        {u"", u"*.erl", u"*.erl"},
        {u"/games", u"", u"/games"},
        {u"/", u"a", u"/a"},
        {u"/games/My-Game", u"QM\\Binaries\\Win64\\GameGuard",
         u"/games/My-Game/QM/Binaries/Win64/GameGuard"},
    };
    for (const JoinCase& c : cases) {
        platform::PathBuffer buffer;
        ASSERT_TRUE(buffer.Assign(c.path));
        EXPECT_TRUE(platform::AppendPath(buffer, c.more.c_str()));
        EXPECT_EQ(buffer.view(), c.joined);
    }
}

TEST(AppendPath, AJoinThatDoesNotFitEmptiesThePath) {
    const std::u16string base = u"/" + std::u16string(249, u'x'); // 250 units
    platform::PathBuffer buffer;
    ASSERT_TRUE(buffer.Assign(base));
    EXPECT_TRUE(platform::AppendPath(buffer, u"12345678")); // 259 units: fits
    EXPECT_EQ(buffer.view().size(), 259u);

    // The join above filled the buffer, so the base goes in again: 250 units, a slash and 9 more
    // make 260.
    ASSERT_TRUE(buffer.Assign(base));
    EXPECT_FALSE(platform::AppendPath(buffer, u"123456789")); // 260 units: one too many
    EXPECT_EQ(buffer.view(), u"");
}

// A Linux name may hold a backslash; it stays part of the name, never a folder of its own.
TEST(AppendFoundName, JoinsTheNameAsItStands) {
    // AppendPath would turn the backslashes of the third row into slashes, and the found name
    // would then climb out of /logs.
    const JoinCase cases[] = {
        {u"/logs", u"a.erl", u"/logs/a.erl"},
        {u"/logs/", u"a.erl", u"/logs/a.erl"},
        {u"/logs", u"..\\..\\x.erl", u"/logs/..\\..\\x.erl"},
        {u"/logs", u"\\lead.erl", u"/logs/\\lead.erl"},
        {u"", u"a.erl", u"a.erl"},
    };
    for (const JoinCase& c : cases) {
        platform::PathBuffer buffer;
        ASSERT_TRUE(buffer.Assign(c.path));
        EXPECT_TRUE(platform::AppendFoundName(buffer, c.more.c_str()));
        EXPECT_EQ(buffer.view(), c.joined);
    }
    platform::PathBuffer full;
    // A slash and 250 units make 251; the joining slash and 7 units reach 259, so the 8 units
    // tried next make 260.
    ASSERT_TRUE(full.Assign(u"/" + std::u16string(250, u'x')));
    EXPECT_TRUE(platform::AppendFoundName(full, u"1234567")); // 259 units
    ASSERT_TRUE(full.Assign(u"/" + std::u16string(250, u'x')));
    EXPECT_FALSE(platform::AppendFoundName(full, u"12345678"));
    EXPECT_TRUE(full.empty());
}

TEST(FindFileName, TakesThePartAfterTheLastSlash) {
    EXPECT_EQ(std::u16string(platform::FindFileName(u"/usr/bin/kestro")), u"kestro");
    EXPECT_EQ(std::u16string(platform::FindFileName(u"kestro")), u"kestro");
    // A slash at the very end does not count as the last one, so the name keeps it instead of
    // coming back empty.
    EXPECT_EQ(std::u16string(platform::FindFileName(u"/games/tkt/")), u"tkt/");
    EXPECT_EQ(std::u16string(platform::FindFileName(u"")), u"");
}

} // namespace
