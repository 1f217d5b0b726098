#pragma once
// Whether a file or folder exists at a path.

namespace platform {

bool PathExists(const char16_t* path);

} // namespace platform
