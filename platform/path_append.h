#pragma once
// Joins a second part onto a path held in a buffer of kMaxPath units, in place.
// The seam's names differ from the Windows ones, which the Windows headers turn into macros.
#include "platform/path_buffer.h"

namespace platform {

// Windows: PathAppendW, with its rules (leading backslashes of `more` dropped, one backslash
// between the parts, "." and ".." folded). POSIX: the parts joined by one '/', every backslash of
// `more` turned into '/' so the catalogue's subfolders name real folders, leading separators of
// `more` dropped. Returns false, leaving `path` unchanged, when the result would not fit.
bool AppendPath(char16_t* path, const char16_t* more);

} // namespace platform
