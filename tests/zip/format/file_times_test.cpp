#include "zip/format/file_times.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kTicksPerSecond = 10000000;
// The tick count of Unix second 0. It is signed, so FromUnix can step back from it: -1 second
// subtracts 10000000 ticks before the cast.
constexpr std::int64_t kUnixEpoch = 116444736000000000LL;

platform::FileTime FromUnix(std::int64_t seconds, std::int64_t extraTicks = 0) {
    return static_cast<platform::FileTime>(kUnixEpoch + seconds * 10000000 + extraTicks);
}

// Fields as stored: year counts from 1980, so 44 is 2024, and halfSeconds 29 covers seconds 58 and
// 59.
struct DosFields {
    unsigned year, month, day, hour, minute, halfSeconds;
};

DosFields Split(std::uint32_t dos) {
    const unsigned date = dos >> 16;
    const unsigned time = dos & 0xFFFF;
    // The order must match DosFields. For date 0x5865 this gives 44, 3 and 5.
    return {date >> 9, (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, time & 31};
}

TEST(DosDateTime, CalendarFieldsInUtc) {
    struct Case {
        std::int64_t unix;
        DosFields expected;
    };
    const Case cases[] = {
        {1709646479, {44, 3, 5, 13, 47, 29}},    // 2024-03-05 13:47:59, odd seconds dropped
        {1709164800, {44, 2, 29, 0, 0, 0}},      // 2024-02-29, a leap day
        {951782400, {20, 2, 29, 0, 0, 0}},       // 2000-02-29, leap day of a century
        {315532800, {0, 1, 1, 0, 0, 0}},         // 1980-01-01, the field's first day
        {4354819198, {127, 12, 31, 23, 59, 29}}, // 2107-12-31 23:59:58, its last
        {1735689599, {44, 12, 31, 23, 59, 29}},  // 2024-12-31 23:59:59
    };
    for (const Case& c : cases) {
        const DosFields f = Split(zip::MakeDosDateTime(FromUnix(c.unix)));
        EXPECT_EQ(f.year, c.expected.year) << c.unix;
        EXPECT_EQ(f.month, c.expected.month) << c.unix;
        EXPECT_EQ(f.day, c.expected.day) << c.unix;
        EXPECT_EQ(f.hour, c.expected.hour) << c.unix;
        EXPECT_EQ(f.minute, c.expected.minute) << c.unix;
        EXPECT_EQ(f.halfSeconds, c.expected.halfSeconds) << c.unix;
    }
}

// The fields hold 1980 to 2107; a year outside wrapped into them before (1970 read as 2098, 1979
// as 2107, 2108 as 1980). Outside, the field's nearest end stands in.
TEST(DosDateTime, TimesOutsideTheFieldsYearsTakeTheNearestEnd) {
    constexpr std::uint32_t kFirst = 0x00210000u; // 1980-01-01 00:00:00
    constexpr std::uint32_t kLast = 0xFF9FBF7Du;  // 2107-12-31 23:59:58
    struct Case {
        const char* name;
        platform::FileTime time;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"1970-01-01", FromUnix(0), kFirst},
        {"1979-12-31 23:59:59", FromUnix(315532799), kFirst},
        {"1901-12-13", FromUnix(-2147483648LL), kFirst},
        {"1601-01-01", 0, kFirst},
        {"2108-01-01", FromUnix(4354819200LL), kLast},
        {"2200-01-01", FromUnix(7258118400LL), kLast},
        {"1980-01-01, the first inside", FromUnix(315532800), kFirst},
        {"2107-12-31 23:59:59, the last inside", FromUnix(4354819199LL), kLast},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zip::MakeDosDateTime(c.time), c.expected) << c.name;
    }
}

// Readers take the extended time's 32 bits as signed or as unsigned seconds: only the times both
// read alike are written, so no reader shows 1901 as 2038 or 1969 as 2106.
TEST(ExtendedTime, OnlyTimesEveryReaderReadsAlikeFit) {
    struct Case {
        const char* name;
        platform::FileTime time;
        bool fits;
    };
    const Case cases[] = {
        {"1970-01-01 00:00:00", FromUnix(0), true},
        {"2024-03-05", FromUnix(1709646479), true},
        {"2038-01-19 03:14:07", FromUnix(2147483647), true},
        {"its last tick", FromUnix(2147483647, kTicksPerSecond - 1), true},
        {"2038-01-19 03:14:08", FromUnix(2147483648LL), false},
        {"2108", FromUnix(4354819200LL), false},
        {"a tick before 1970", FromUnix(0, -1), false},
        {"1969", FromUnix(-86400), false},
        {"1901", FromUnix(-2147483648LL - 86400), false},
        {"1601-01-01", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zip::FitsExtendedTime(c.time), c.fits) << c.name;
    }
}

// Compares the packed value without Split, so a matching mistake in Split cannot hide a wrong
// layout.
TEST(DosDateTime, WorkedExampleAsOneValue) {
    // 44 << 9 | 3 << 5 | 5 in the high half, 13 << 11 | 47 << 5 | 29 in the low half.
    EXPECT_EQ(zip::MakeDosDateTime(FromUnix(1709646479)), 0x58656DFDu);
}

TEST(UnixTime, SecondsSince1970TruncatedTowardZero) {
    struct Case {
        platform::FileTime time;
        std::int32_t expected;
    };
    // Truncation and rounding down differ only before 1970: 86400.5 seconds before it gives
    // -86400, not -86401.
    const Case cases[] = {
        {FromUnix(0), 0},
        {FromUnix(1709646479), 1709646479},
        {FromUnix(1709646479, kTicksPerSecond - 1), 1709646479},
        {FromUnix(-1), -1},
        {FromUnix(0, -1), 0},                 // a tick before 1970 rounds toward zero
        {FromUnix(-86400, -5000000), -86400}, // and so does half a second
        {FromUnix(2147483647), 2147483647},
        {FromUnix(2147483648LL), -2147483647 - 1}, // low 32 bits only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zip::ToUnixTime(c.time), c.expected) << c.time;
    }
}

} // namespace
