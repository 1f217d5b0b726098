#pragma once
// Files at the seam: open for reading with full sharing, create for writing without sharing,
// read, write, seek, size, attributes and times, cut to the current position, delete.
//
// Only ordinary files are opened for reading: a pipe, a socket or a device named like a log is
// refused at once, never waited for, and nothing is read from it.
//
// The archive writer reaches files only through a `FileSystem`, so that tests can hand it one
// that wraps the real files and fails on purpose (a write that comes up short after N bytes, a
// read that fails half way, an opening that waits until the test lets it go) and the writer's
// failure paths run for real; the collections take theirs from Files().
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/files/file_attributes.h"
#include "platform/seam.h"

namespace platform {

// 100-nanosecond intervals since 1601-01-01 00:00 UTC.
using FileTime = std::uint64_t;
// 1970-01-01 00:00 UTC, where Unix times count from, and the intervals in a second.
inline constexpr FileTime kUnixEpochAsFileTime = 116444736000000000ULL;
inline constexpr FileTime kFileTimeTicksPerSecond = 10000000;

struct FileInfo {
    std::uint32_t attributes = 0;
    FileTime creationTime = 0;
    FileTime lastAccessTime = 0;
    FileTime lastWriteTime = 0;
    std::uint64_t size = 0;
};

class File {
public:
    virtual ~File() = default; // closes the file

    // Reads up to `count` bytes; false when the read failed. `*got` is 0 at the end of the file.
    virtual bool Read(void* buffer, std::uint32_t count, std::uint32_t* got) = 0;
    // Writes at the current position and returns how many bytes reached the file.
    virtual std::uint32_t Write(const void* bytes, std::uint32_t count) = 0;
    // Moves to a 32-bit offset from the start of the file.
    virtual bool Seek(std::uint32_t offset) = 0;
    // Size, attributes and times, as the file stood when it was opened for reading (the system is
    // asked once, then); false when they cannot be read.
    virtual bool Info(FileInfo* info) = 0;
    // Makes the current position the end of the file.
    virtual bool Truncate() = 0;

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // An existing ordinary file for reading. Others may go on reading, writing, renaming or
    // deleting it meanwhile, as a program writing a log does; one that opened it without sharing
    // keeps it from us. Null when it cannot be opened: a folder, and anything but an ordinary file
    // (kNotAnOrdinaryFile), included.
    virtual std::unique_ptr<File> OpenForRead(std::u16string_view path) = 0;
    // A new, empty file for writing (one of that name is replaced), not shared with anyone: while
    // it is open, no other program may open, replace or delete it, and one that tries is told so
    // (on Linux kFileInUse; see posix/one_writer.h). Where a symbolic link has the name, Linux
    // refuses it (kPathIsLink) rather than write where it leads. Anything but an ordinary file
    // (a device name) is refused (kNotAnOrdinaryFile). Null when it cannot be created.
    virtual std::unique_ptr<File> CreateForWrite(std::u16string_view path) = 0;
};

// The operating system's own files.
FileSystem& SystemFiles();

// The files in use: the system's, unless a test has put others in their place.
FileSystem& Files();
FileSystem* SetFileSystem(FileSystem* files);
using ScopedFileSystem = ScopedSeam<FileSystem, SetFileSystem>;

// Deletes a file, never a folder and never a file that another program holds open without
// sharing; false when it could not be deleted. Linux also leaves a symbolic link in place and
// deletes nothing but an ordinary file.
bool DeleteFileW(std::u16string_view path);

} // namespace platform
