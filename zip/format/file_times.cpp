/*
 * Converts file times by plain arithmetic into Unix seconds and a packed MS-DOS date and time.
 * ToUnixTime keeps the low 32 bits without a range check; FitsExtendedTime is that check.
 */
#include "zip/format/file_times.h"

#include "platform/files/file_time.h"

namespace zip {

std::int32_t ToUnixTime(platform::FileTime time) {
    // Signed operands let a time before 1970 come out negative.
    const std::int64_t seconds = (static_cast<std::int64_t>(time) -
                                  static_cast<std::int64_t>(platform::kUnixEpochAsFileTime)) /
                                 static_cast<std::int64_t>(platform::kFileTimeTicksPerSecond);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds & 0xFFFFFFFF));
}

bool FitsExtendedTime(platform::FileTime time) {
    // The last tick of second 0x7FFFFFFF, so a fraction within that second still fits.
    constexpr platform::FileTime kLatest =
        platform::kUnixEpochAsFileTime + 0x80000000ULL * platform::kFileTimeTicksPerSecond - 1;
    return time >= platform::kUnixEpochAsFileTime && time <= kLatest;
}

std::uint32_t MakeDosDateTime(platform::FileTime time) {
    constexpr std::uint32_t kEarliest = 0x00210000u; // 1980-01-01 00:00:00
    constexpr std::uint32_t kLatest = 0xFF9FBF7Du;   // 2107-12-31 23:59:58
    platform::SystemTime st;
    if (!platform::FileTimeToSystemTime(time, &st)) {
        // Beyond the calendar of file times: the earliest date the field can hold.
        return kEarliest;
    }
    if (st.year < 1980) {
        return kEarliest;
    }
    if (st.year > 2107) {
        return kLatest;
    }
    // 2024-03-15 gives 44 * 512 + 3 * 32 + 15 = 0x586F.
    const std::uint32_t date =
        ((st.year - 1980u) & 0x7F) * 512 + (st.month & 0x0Fu) * 32 + (st.day & 0x1Fu);
    // Seconds are kept in steps of two: 59 is stored as 29.
    const std::uint32_t clock =
        (st.hour & 0x1Fu) * 2048 + (st.minute & 0x3Fu) * 32 + st.second / 2u;
    return (date << 16) | clock;
}

} // namespace zip
