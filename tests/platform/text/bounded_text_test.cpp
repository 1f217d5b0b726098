// Copies and formats into fixed buffers: the cut must leave a terminated text of size-1 units
// and never write past the buffer.
#include "platform/text/bounded_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// None of the texts put into a guarded buffer contains this unit, so a stray character or a stray
// null over a guard shows up.
constexpr char16_t kGuard = u'#';

// A buffer of `size` units between guard units, so a write past either end shows.
struct GuardedBuffer {
    // The vector holds two units more than the size under test, and data() and size() hide them. A
    // size of 4 allocates 6 units, with the guards at 0 and 5.
    explicit GuardedBuffer(std::size_t size) : units(size + 2, kGuard) {}
    char16_t* data() { return units.data() + 1; }
    std::size_t size() const { return units.size() - 2; }
    // Reads up to the first null, so it relies on the formatter having terminated the text. Do not
    // call it for a buffer of size 0, which has no room for a null.
    std::u16string Text() const { return std::u16string(units.data() + 1); }
    bool GuardsIntact() const { return units.front() == kGuard && units.back() == kGuard; }
    std::vector<char16_t> units;
};

struct CopyCase {
    std::size_t size;
    std::u16string text;
    std::u16string expected;
};

TEST(FormatBounded, CutsToOneUnitLessThanTheBuffer) {
    // With "abc", size 4 is the exact fit: three characters and the null. Each smaller size loses
    // one more character, down to size 1, which holds only the null.
    const CopyCase cases[] = {
        {1, u"abc", u""},    {2, u"abc", u"a"}, {3, u"abc", u"ab"},
        {4, u"abc", u"abc"}, {260, u"", u""},   {5, u"ab\0cd", u"ab"},
    };
    for (const CopyCase& c : cases) {
        GuardedBuffer buffer(c.size);
        const std::size_t written =
            platform::FormatBounded(buffer.data(), buffer.size(), u"%s", {c.text});
        EXPECT_EQ(buffer.Text(), c.expected) << "size " << c.size;
        // The returned count leaves out the null: size 3 with "abc" gives min(3, 2) = 2.
        EXPECT_EQ(written, std::min(c.text.size(), c.size - 1)) << "size " << c.size;
        EXPECT_TRUE(buffer.GuardsIntact()) << "size " << c.size;
    }
}

TEST(FormatBounded, ASizeOfZeroWritesNothing) {
    // With no units of its own, data() points at the rear guard, so even a lone terminator would
    // be noticed.
    GuardedBuffer buffer(0);
    EXPECT_EQ(platform::FormatBounded(buffer.data(), 0, u"%s", {u"abc"}), 0u);
    EXPECT_TRUE(buffer.GuardsIntact());
}

TEST(FormatBounded, FillsAFixedArrayByItsOwnSize) {
    char16_t path[260];
    const std::u16string longText(300, u'x');
    // The size comes from the array type, so no count is passed: 260 units leave 259 for text.
    EXPECT_EQ(platform::FormatBounded(path, u"%s", {longText}), 259u);
    EXPECT_EQ(std::u16string(path), longText.substr(0, 259));
}

TEST(FormatBounded, FillsDirectivesInOrder) {
    char16_t line[64];
    platform::FormatBounded(line, u"  %d: %s", {7, u"a.erl"});
    EXPECT_EQ(std::u16string(line), u"  7: a.erl");
    platform::FormatBounded(line, u"%s\\%s", {u"C:\\Games", u"*.erl"});
    EXPECT_EQ(std::u16string(line), u"C:\\Games\\*.erl");
    platform::FormatBounded(line, u"100%% %d%%", {-42});
    EXPECT_EQ(std::u16string(line), u"100% -42%");
    // The lowest value is the hard one, because its magnitude does not fit in a long long and
    // plain negation would overflow.
    platform::FormatBounded(line, u"%d|%d", {LLONG_MIN, 0});
    EXPECT_EQ(std::u16string(line), u"-9223372036854775808|0");
}

TEST(FormatBounded, OddDirectivesNeitherCrashNorReadPastTheArguments) {
    char16_t line[64];
    // A directive with no argument left adds nothing, while the literal dashes stay.
    platform::FormatBounded(line, u"%s-%s-%d", {u"one"});
    EXPECT_EQ(std::u16string(line), u"one--");
    // An unknown directive and a percent sign at the very end are copied as they stand, and the
    // argument goes unused.
    platform::FormatBounded(line, u"%x %", {u"unused"});
    EXPECT_EQ(std::u16string(line), u"%x %");
    platform::FormatBounded(line, u"%s", {});
    EXPECT_EQ(std::u16string(line), u"");
}

TEST(FormatBounded, CutsTheFormattedTextLikeACopy) {
    // The entry-name buffer: 255 units, so a name keeps at most 254.
    char16_t entryName[255];
    const std::u16string name(300, u'n');
    EXPECT_EQ(platform::FormatBounded(entryName, u"%s", {name}), 254u);
    EXPECT_EQ(std::u16string(entryName), name.substr(0, 254));

    GuardedBuffer small(4);
    // Numbers are cut like text: four units keep 123 and the null.
    platform::FormatBounded(small.data(), small.size(), u"%d", {123456});
    EXPECT_EQ(small.Text(), u"123");
    EXPECT_TRUE(small.GuardsIntact());
}

} // namespace
