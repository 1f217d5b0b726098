// The name matching behind the POSIX folder search: Windows matches names without regard to case.
#include "platform/files/folder_search.h"

#include <gtest/gtest.h>

namespace {

// A table of patterns and names goes through platform::WildcardMatch, pattern first, and each
// verdict is compared with the one expected, so a new rule needs only a new row.
struct MatchCase {
    std::u16string pattern;
    std::u16string name;
    bool matches;
};

TEST(WildcardMatch, StarsQuestionMarksAndCase) {
    const MatchCase cases[] = {
        {u"*.erl", u"a.erl", true},
        {u"*.erl", u"GameGuard.ERL", true},
        {u"*.ERL", u"x.Erl", true},
        {u"*.erl", u".erl", true},
        {u"*.erl", u"a.erl.txt", false},
        {u"*.erl", u"a.er", false},
        {u"*.erl", u"aerl", false},
        {u"*.erl", u"a.erl.erl", true},
        {u"?.erl", u"a.erl", true},
        {u"?.erl", u"ab.erl", false},
        {u"*", u"", true},
        {u"*", u"anything", true},
        {u"", u"", true},
        {u"", u"a", false},
        {u"a*b*c", u"aXXbYYc", true},
        {u"a*b*c", u"aXXbYY", false},
        {u"*a*a*a", u"aaaaaaaaaaaaaaaaaaaab", false},
        {u"npgl.erl", u"NPGL.ERL", true},
        {u"*.erl", u"로그.erl", true},
    };
    for (const MatchCase& c : cases) {
        // The pattern is narrowed unit by unit for the failure message, which works because the
        // patterns here are ASCII; a name may hold Hangul, so only its length is printed.
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.matches)
            << std::string(c.pattern.begin(), c.pattern.end()) << " against a name of "
            << c.name.size() << " units";
    }
}

} // namespace
