// Numbers in the program's own texts: the console line's exit code and count of logs, and the
// integers of FormatBounded, over the whole range of each type.
#include "platform/text/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(Decimal, WritesEveryIntegerTypeOverItsWholeRange) {
    EXPECT_EQ(platform::Decimal(0), u"0");
    EXPECT_EQ(platform::Decimal(7u), u"7");
    EXPECT_EQ(platform::Decimal(-7), u"-7");
    EXPECT_EQ(platform::Decimal(std::int32_t{3019}), u"3019");
    EXPECT_EQ(platform::Decimal(std::uint32_t{4294967295u}), u"4294967295");
    EXPECT_EQ(platform::Decimal(std::numeric_limits<std::uint64_t>::max()),
              u"18446744073709551615");
    EXPECT_EQ(platform::Decimal(std::numeric_limits<long long>::max()), u"9223372036854775807");
    EXPECT_EQ(platform::Decimal(std::numeric_limits<long long>::min()), u"-9223372036854775808");
    EXPECT_EQ(platform::Decimal(std::numeric_limits<std::int32_t>::min()), u"-2147483648");
    EXPECT_EQ(platform::Decimal(std::size_t{2000}), u"2000");
}

} // namespace
