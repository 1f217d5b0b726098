#pragma once
// Names that a folder search returned. They are real names of real files: joined onto their
// folder as they stand, never read as paths of their own.
#include "platform/paths/path_buffer.h"

namespace platform {

// The folder, one separator ('\\' on Windows, '/' on POSIX) unless the folder is empty or ends in
// one, and the name's units as they are: never folded as a path ("..erl" is a name in the folder),
// and a backslash in a Linux name is part of the name. When the result would not fit, `path` is
// emptied and the result is false.
bool AppendFoundName(PathBuffer& path, const char16_t* name);

} // namespace platform
