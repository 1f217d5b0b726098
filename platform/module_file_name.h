#pragma once
// Full path of the running executable.
#include <string>

namespace platform {

// Read into a buffer of 260 code units, as the usage text has always done: a longer path is cut.
std::u16string ModuleFileName();

} // namespace platform
