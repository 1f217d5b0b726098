#include "platform/files/posix/one_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system_error.h"

namespace platform {
namespace {

// Each retry follows a change another program made at the name between two of our calls; a name
// that keeps changing is as good as in use.
constexpr int kAttempts = 16;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// False with kFileInUse when another program holds the file. A file system without locks lets
// everyone take them.
bool TakeLock(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        switch (errno) {
        case EINTR:
            continue;
        case EWOULDBLOCK:
            errno = static_cast<int>(kFileInUse);
            return false;
        default:
            return true;
        }
    }
}

// Whether `path` names the very file open at `fd`.
bool StillNamed(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Opened only to take its lock; nothing is read or written. Some files may be written and not
// read.
int OpenToLock(const std::string& path) {
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::open(path.c_str(), O_RDONLY | flags);
    if (fd >= 0 || errno != EACCES) {
        return fd;
    }
    return ::open(path.c_str(), O_WRONLY | flags);
}

enum class Removal {
    Removed,
    Gone,    // nothing had the name
    Changed, // something else took the name meanwhile: look again
    Refused, // the reason is in errno
};

// Only an ordinary file is opened at all: opening a device can do things of its own, and a
// pipe's opening can wait.
Removal TryRemove(const std::string& path) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
        return errno == ENOENT ? Removal::Gone : Removal::Refused;
    }
    if (S_ISLNK(named.st_mode)) {
        errno = static_cast<int>(kPathIsLink);
        return Removal::Refused;
    }
    if (S_ISDIR(named.st_mode)) {
        errno = EISDIR;
        return Removal::Refused;
    }
    if (!S_ISREG(named.st_mode)) {
        errno = static_cast<int>(kNotAnOrdinaryFile);
        return Removal::Refused;
    }
    const Descriptor file(OpenToLock(path));
    if (file.get() < 0) {
        return errno == ENOENT || errno == ELOOP ? Removal::Changed : Removal::Refused;
    }
    if (!TakeLock(file.get())) {
        return Removal::Refused;
    }
    // The lock is the one of the file we opened, which may have left the name before we took it.
    if (!StillNamed(file.get(), path)) {
        return Removal::Changed;
    }
    if (::unlink(path.c_str()) != 0) {
        return errno == ENOENT ? Removal::Changed : Removal::Refused;
    }
    return Removal::Removed;
}

} // namespace

int CreateLockedFile(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.get() >= 0) {
            // Until the lock is ours, another program may take the new file for a leftover and
            // remove it, to create its own at the name: then we look again.
            if (TakeLock(file.get()) && StillNamed(file.get(), path)) {
                return file.release();
            }
            continue;
        }
        if (errno != EEXIST) {
            return -1;
        }
        if (TryRemove(path) == Removal::Refused) {
            return -1;
        }
    }
    errno = static_cast<int>(kFileInUse);
    return -1;
}

bool RemoveUnheldFile(const std::string& path) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        switch (TryRemove(path)) {
        case Removal::Removed:
            return true;
        case Removal::Gone:
            errno = ENOENT;
            return false;
        case Removal::Refused:
            return false;
        case Removal::Changed:
            break;
        }
    }
    errno = static_cast<int>(kFileInUse);
    return false;
}

} // namespace platform
