#pragma once
// The two time forms an entry's headers carry, made from a file time.
#include <cstdint>

#include "platform/files/file.h"

namespace zip {

// Seconds since 1970-01-01 00:00 UTC, truncated toward zero, low 32 bits.
std::int32_t ToUnixTime(platform::FileTime time);

// MS-DOS time in the low 16 bits and MS-DOS date in the high 16 bits, both in UTC.
std::uint32_t MakeDosDateTime(platform::FileTime time);

} // namespace zip
