#pragma once
// The two time forms an entry's headers carry, made from a file time.
#include <cstdint>

#include "platform/files/file.h"

namespace zip {

// Seconds since 1970-01-01 00:00 UTC, truncated toward zero, low 32 bits.
std::int32_t ToUnixTime(platform::FileTime time);

// Whether the extended timestamp can carry `time` truly: readers take its 32 bits as signed or as
// unsigned seconds, so only 1970-01-01 00:00:00 to 2038-01-19 03:14:07 UTC reads the same to all
// of them. A time outside is left out of the field rather than written wrapped.
bool FitsExtendedTime(platform::FileTime time);

// MS-DOS time in the low 16 bits and MS-DOS date in the high 16 bits, both in UTC. The fields
// hold 1980 to 2107: a time before is recorded as 1980-01-01 00:00:00 and one after as
// 2107-12-31 23:59:58, the field's ends, never as a year that wrapped.
std::uint32_t MakeDosDateTime(platform::FileTime time);

} // namespace zip
