#pragma once
// Paths are built in fixed buffers of this many UTF-16 code units, the terminator included.
#include <cstddef>

namespace platform {

inline constexpr std::size_t kMaxPath = 260;

} // namespace platform
