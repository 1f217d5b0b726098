// The POSIX path join: the catalogue's backslashes become real folders, and a join that does not
// fit 260 units behaves as the Windows one does.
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
        char16_t buffer[platform::kMaxPath] = {};
        c.path.copy(buffer, c.path.size());
        EXPECT_TRUE(platform::AppendPath(buffer, c.more.c_str()));
        EXPECT_EQ(std::u16string(buffer), c.joined);
    }
}

TEST(AppendPath, AJoinThatDoesNotFitEmptiesThePath) {
    const std::u16string base = u"/" + std::u16string(249, u'x'); // 250 units
    char16_t buffer[platform::kMaxPath] = {};
    base.copy(buffer, base.size());
    EXPECT_TRUE(platform::AppendPath(buffer, u"12345678")); // 259 units: fits
    EXPECT_EQ(std::u16string(buffer).size(), 259u);

    base.copy(buffer, base.size());
    buffer[base.size()] = u'\0';
    EXPECT_FALSE(platform::AppendPath(buffer, u"123456789")); // 260 units: one too many
    EXPECT_EQ(std::u16string(buffer), u"");
}

TEST(FindFileName, TakesThePartAfterTheLastSlash) {
    EXPECT_EQ(std::u16string(platform::FindFileName(u"/usr/bin/kestro")), u"kestro");
    EXPECT_EQ(std::u16string(platform::FindFileName(u"kestro")), u"kestro");
    EXPECT_EQ(std::u16string(platform::FindFileName(u"/games/tkt/")), u"tkt/");
    EXPECT_EQ(std::u16string(platform::FindFileName(u"")), u"");
}

} // namespace
