#pragma once
// One writer per file on Linux, as Windows gives a file that is opened without sharing.
//
// A file created here is locked (flock) for as long as it stays open, and a file found at its
// name is removed only by a program that holds that file's lock itself and has seen that the name
// still names it. So while one program writes a file, another that wants to create or delete a
// file of that name deletes, cuts and replaces nothing and is told that the file is in use
// (kFileInUse). A program that died held no lock from then on: the file it left is replaced as
// any other.
//
// The name's last part is never followed: the file is created anew (O_CREAT | O_EXCL), which
// fails where a symbolic link has the name rather than create the file the link leads to, and
// such a link is refused (kPathIsLink), never removed. Removing a link by its name could remove
// another program's file created at that name in the meantime, which no lock can guard.
//
// The guarantee holds between programs that follow these rules; on a file system that keeps no
// locks, files are created and removed as if nobody held them.
#include <string>

namespace platform {

// The descriptor of a new, empty file at `path` for writing, locked; whatever had the name was
// removed first (see RemoveUnheldFile). -1 with the reason in errno when it cannot be made.
int CreateLockedFile(const std::string& path);

// Removes the ordinary file at `path` unless another program holds it. False, with the reason in
// errno, when nothing was removed: nothing there (ENOENT), a file in use, a link, a folder
// (EISDIR) or anything else that is not an ordinary file.
bool RemoveUnheldFile(const std::string& path);

} // namespace platform
