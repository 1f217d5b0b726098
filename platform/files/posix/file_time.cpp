#include "platform/files/file_time.h"

namespace platform {
namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1601-01-01 to a proleptic Gregorian date, by whole 400-year eras (146,097 days each),
// the same calendar Windows uses for file times.
void CivilFromDays(std::int64_t days, SystemTime* out) {
    // Shift the epoch to 0000-03-01 so that leap days fall at the end of each year.
    const std::int64_t z = days + 584694; // 1601-01-01 is day 584,694 after 0000-03-01
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    out->year = static_cast<std::uint16_t>(year);
    out->month = static_cast<std::uint16_t>(month);
    out->day = static_cast<std::uint16_t>(day);
}

} // namespace

bool FileTimeToSystemTime(FileTime time, SystemTime* out) {
    *out = SystemTime{};
    // Windows refuses times with the top bit set.
    if (time >= 0x8000000000000000ULL) {
        return false;
    }
    const std::int64_t seconds = static_cast<std::int64_t>(time) / kTicksPerSecond;
    const std::int64_t days = seconds / kSecondsPerDay;
    const std::int64_t rest = seconds % kSecondsPerDay;
    CivilFromDays(days, out);
    out->hour = static_cast<std::uint16_t>(rest / 3600);
    out->minute = static_cast<std::uint16_t>(rest % 3600 / 60);
    out->second = static_cast<std::uint16_t>(rest % 60);
    return true;
}

} // namespace platform
