#pragma once
// Calendar fields of a file time, in UTC; no conversion to local time.
#include <cstdint>

#include "platform/files/file.h"

namespace platform {

struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0; // 1 to 12
    std::uint16_t day = 0;   // 1 to 31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
};

// False (and all fields 0) for a time the system cannot convert.
bool FileTimeToSystemTime(FileTime time, SystemTime* out);

} // namespace platform
