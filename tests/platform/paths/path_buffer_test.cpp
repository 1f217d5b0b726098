// A path buffer holds a path whole or not at all: 259 units and the terminator fit, and anything
// that would make the path longer leaves the buffer empty, whatever it held before.
#include "platform/paths/path_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathBuffer, HoldsAPathWholeOrNotAtAll) {
    const std::u16string longest(platform::kMaxPath - 1, u'a');
    struct Case {
        const char* what;
        std::u16string before;
        std::u16string appended;
        bool fits;
    };
    const Case cases[] = {
        {"nothing added", u"", u"", true},
        {"the longest path", u"", longest, true},
        {"one unit more", u"", longest + u"b", false},
        {"filled up to the longest", u"/games", longest.substr(6), true},
        {"one unit past it", u"/games", longest.substr(5), false},
        {"a unit onto the longest", longest, u"b", false},
    };
    for (const Case& c : cases) {
        platform::PathBuffer buffer;
        ASSERT_TRUE(buffer.Assign(c.before)) << c.what;
        EXPECT_EQ(buffer.AppendWhole(c.appended), c.fits) << c.what;
        EXPECT_EQ(buffer.view(), c.fits ? c.before + c.appended : u"") << c.what;
        EXPECT_EQ(buffer.Assign(c.before + c.appended), c.fits) << c.what;
        EXPECT_EQ(buffer.view(), c.fits ? c.before + c.appended : u"") << c.what;
    }
}

} // namespace
