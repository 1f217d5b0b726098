#pragma once
// The process's current directory.
#include <string>

namespace platform {

// Empty when it cannot be read (or, on Windows, when it does not fit 260 code units).
std::u16string CurrentDirectory();

} // namespace platform
