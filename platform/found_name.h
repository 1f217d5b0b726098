#pragma once
// Names that a folder search returned. They are real names of real files: joined onto their
// folder as they stand, never read as paths of their own.
#include <string>

namespace platform {

// Windows: as AppendPath (such names never hold a backslash). POSIX: the folder, one '/', and the
// name's units as they are: a backslash in a Linux name is part of the name. When the result
// would not fit kMaxPath units, `path` is emptied and the result is false.
bool AppendFoundName(char16_t* path, const char16_t* name);

// The name under which the file is stored in an archive. Windows: the name. POSIX: each backslash
// becomes '_', since extractors on Windows would read it as a folder separator (a name like
// "..\..\x.erl" would climb out of the folder it is extracted into).
std::u16string ArchiveNameOfFoundName(std::u16string_view name);

} // namespace platform
