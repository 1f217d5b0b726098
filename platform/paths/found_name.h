#pragma once
// Names that a folder search returned. They are real names of real files: joined onto their
// folder as they stand, never read as paths of their own.
#include "platform/paths/path_buffer.h"

namespace platform {

// Windows: as AppendPath (such names never hold a backslash). POSIX: the folder, one '/', and the
// name's units as they are: a backslash in a Linux name is part of the name. When the result
// would not fit, `path` is emptied and the result is false.
bool AppendFoundName(PathBuffer& path, const char16_t* name);

} // namespace platform
