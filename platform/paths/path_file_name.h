#pragma once
// The file-name part of a path.

namespace platform {

// Points into `path`, after its last separator (Windows: backslash, slash or drive colon;
// POSIX: slash). A path ending in a separator gives its last folder with that separator; a
// path with no separator gives itself.
const char16_t* FindFileName(const char16_t* path);

} // namespace platform
