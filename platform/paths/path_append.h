#pragma once
// Joins a second part onto a path, in place.
// The seam's names differ from the Windows ones, which the Windows headers turn into macros.
#include "platform/paths/path_buffer.h"

namespace platform {

// Windows: PathAppendW, with its rules (leading backslashes of `more` dropped, one backslash
// between the parts, "." and ".." folded). POSIX: the parts joined by one '/', every backslash of
// `more` turned into '/' so the catalogue's subfolders name real folders, leading separators of
// `more` dropped. When the result would not fit, `path` is emptied and the result is false: a
// caller that goes on with the empty path works in the current directory.
bool AppendPath(PathBuffer& path, const char16_t* more);

} // namespace platform
