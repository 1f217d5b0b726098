#pragma once
// Full path of the running executable.
#include <string>

namespace platform {

// Read into a path buffer of kMaxPath units like every path the program builds, so a longer path
// is cut rather than grown without bound.
std::u16string ModuleFileName();

} // namespace platform
