// Files on POSIX, with the results the Windows calls give.
#include "platform/files/file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/posix/file_name_bytes.h"
#include "platform/files/posix/one_writer.h"
#include "platform/system_error.h"

namespace platform {
namespace {

constexpr std::int64_t kTicksPerSecond = kFileTimeTicksPerSecond;

FileTime ToFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
    const std::int64_t ticks = seconds * kTicksPerSecond + nanoseconds / 100;
    return kUnixEpochAsFileTime + static_cast<FileTime>(ticks);
}

// Linux keeps no "system" bit and no archive bit. Windows sets the archive bit on every file it
// creates or writes, so every file that is not a folder carries it here. A file whose owner may
// not write it is what Windows calls read-only.
std::uint32_t AttributesOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return kFileAttributeDirectory;
    }
    std::uint32_t attributes = kFileAttributeArchive;
    if ((mode & S_IWUSR) == 0) {
        attributes |= kFileAttributeReadOnly;
    }
    return attributes;
}

FileTime ToFileTime(const struct statx_timestamp& t) {
    return ToFileTime(t.tv_sec, t.tv_nsec);
}

// Everything the program asks about a file, in one call. Creation time: the file's birth time
// where the file system records it. Where it does not, the last write time stands in, because it
// is the earliest moment known at which the contents existed; the inode change time would often
// be later than the last write, which a Windows creation time never is for a file written in
// place.
bool QueryInfo(int fd, FileInfo* info, mode_t* mode) {
    struct statx sx {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        return false;
    }
    *mode = sx.stx_mode;
    info->size = sx.stx_size;
    info->attributes = AttributesOf(sx.stx_mode);
    info->lastAccessTime = ToFileTime(sx.stx_atime);
    info->lastWriteTime = ToFileTime(sx.stx_mtime);
    info->creationTime =
        (sx.stx_mask & STATX_BTIME) != 0 ? ToFileTime(sx.stx_btime) : info->lastWriteTime;
    return true;
}

// Opens for reading without waiting: a pipe's opening would wait for a writer, and nothing is
// ever read from anything but an ordinary file, where the flag changes nothing. Reading does not
// touch the access time, so an archive records the same times whichever order its files were
// read in; only the file's owner may ask that, so for anyone else the file is opened as usual.
int OpenWithoutWaiting(const std::string& path, int extraFlags) {
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | extraFlags;
    const int fd = ::open(path.c_str(), flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM) {
        return fd;
    }
    return ::open(path.c_str(), flags);
}

class PosixFile final : public File {
public:
    explicit PosixFile(int fd, FileInfo info = {}) : fd_(fd), info_(info) {}
    ~PosixFile() override { ::close(fd_); }

    bool Read(void* buffer, std::uint32_t count, std::uint32_t* got) override {
        *got = 0;
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, count);
            if (n >= 0) {
                *got = static_cast<std::uint32_t>(n);
                return true;
            }
            if (errno != EINTR) {
                return false;
            }
        }
    }

    // Like WriteFile on a disk file: all bytes, or as many as fitted before an error.
    std::uint32_t Write(const void* bytes, std::uint32_t count) override {
        const auto* p = static_cast<const unsigned char*>(bytes);
        std::uint32_t done = 0;
        while (done < count) {
            const ssize_t n = ::write(fd_, p + done, count - done);
            if (n > 0) {
                done += static_cast<std::uint32_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
        return done;
    }

    bool Seek(std::uint32_t offset) override {
        return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
    }

    bool Info(FileInfo* info) override {
        *info = info_;
        return true;
    }

    bool Truncate() override {
        const off_t here = ::lseek(fd_, 0, SEEK_CUR);
        return here >= 0 && ::ftruncate(fd_, here) == 0;
    }

private:
    int fd_;
    FileInfo info_; // as the file stood when it was opened for reading
};

// Why a file of `mode` is not read: Windows refuses to open a folder as a file, and so do we;
// anything else but an ordinary file is never read. 0 for an ordinary file.
int RefusalOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return EISDIR;
    }
    return S_ISREG(mode) ? 0 : static_cast<int>(kNotAnOrdinaryFile);
}

class PosixFileSystem final : public FileSystem {
public:
    // The type is checked before anything is opened: opening a device can do things of its own
    // (a terminal, a tape), and a pipe's opening can wake a writer. A name that was no link when
    // it was looked at is opened without following one, so a link to a device swapped in
    // meanwhile is not followed; what was opened is checked again all the same.
    std::unique_ptr<File> OpenForRead(std::u16string_view path) override {
        const std::string name = ToFileName(path);
        struct stat named {};
        if (::lstat(name.c_str(), &named) != 0) {
            return nullptr;
        }
        const bool link = S_ISLNK(named.st_mode);
        if (link && ::stat(name.c_str(), &named) != 0) {
            return nullptr;
        }
        if (const int refusal = RefusalOf(named.st_mode); refusal != 0) {
            errno = refusal;
            return nullptr;
        }
        const int fd = OpenWithoutWaiting(name, link ? 0 : O_NOFOLLOW);
        if (fd < 0) {
            return nullptr;
        }
        FileInfo info;
        mode_t mode = 0;
        int reason = 0;
        if (!QueryInfo(fd, &info, &mode)) {
            reason = errno;
        } else {
            reason = RefusalOf(mode);
        }
        if (reason != 0) {
            ::close(fd);
            errno = reason;
            return nullptr;
        }
        return std::make_unique<PosixFile>(fd, info);
    }

    // Not shared as Windows would not share it: see one_writer.h.
    std::unique_ptr<File> CreateForWrite(std::u16string_view path) override {
        const int fd = CreateLockedFile(ToFileName(path));
        if (fd < 0) {
            return nullptr;
        }
        return std::make_unique<PosixFile>(fd);
    }
};

} // namespace

FileSystem& SystemFiles() {
    static PosixFileSystem files;
    return files;
}

// As DeleteFileW does, never a folder, and never a file another program writes.
bool DeleteFileW(std::u16string_view path) {
    return RemoveUnheldFile(ToFileName(path));
}

} // namespace platform
