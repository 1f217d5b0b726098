#pragma once
// Whether a path names an existing folder (a file or a missing path does not).

namespace platform {

bool PathIsFolder(const char16_t* path);

} // namespace platform
