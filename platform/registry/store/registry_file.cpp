#include "platform/registry/store/registry_file.h"

#include "platform/user/posix/home_folder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::registry_store {
namespace {

// Far beyond any real registry export; a bigger file is a mistake, not something to load.
constexpr off_t kLargestFile = 64 * 1024 * 1024;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    int get() const { return fd; }
    // Closes now, so that the caller learns whether the data reached the file.
    bool Close() {
        const int result = ::close(fd);
        fd = -1;
        return result == 0;
    }

private:
    int fd;
};

std::string ErrorText(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

RegistryResult ResultOf(int error) {
    if (error == ENOENT || error == ENOTDIR)
        return kRegistryFileNotFound;
    if (error == EACCES || error == EPERM || error == EROFS)
        return kRegistryAccessDenied;
    return kRegistryBadDatabase;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the folder and its missing parents.
bool MakeFolders(const std::string& folder, std::string& problem) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            problem = ErrorText("cannot create the folder", part, errno);
            return false;
        }
        if (slash == std::string::npos)
            return true;
    }
}

// Reads the whole file. Returns 0 or an errno value (EFBIG for a file too big to be the store).
int ReadAll(const std::string& path, std::string& bytes) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return errno;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (info.st_size > kLargestFile)
        return EFBIG;
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        bytes.append(buffer, size_t(got));
        if (bytes.size() > size_t(kLargestFile))
            return EFBIG;
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(size_t(put));
    }
    return true;
}

// As many links as the system itself follows in one path.
constexpr int kMostLinksFollowed = 40;

// A symbolic link to the store stays a link: the file it names is the one replaced, or created
// when it does not exist yet. Each link is followed by hand, since a link that leads nowhere yet
// resolves to nothing for the system.
std::string RealTarget(const std::string& path) {
    std::string target = path;
    for (int link = 0; link < kMostLinksFollowed; ++link) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        char text[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), text, sizeof text);
        if (length <= 0 || size_t(length) >= sizeof text)
            return target;
        const std::string next(text, size_t(length));
        target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
    }
    return target;
}

// Writes a temporary file beside `path`, flushes it to the disk and renames it over `path`, so a
// reader sees the old file or the new one and never a part of either.
RegistryResult ReplaceFile(const std::string& path, std::string_view bytes, bool keepMode,
                           mode_t mode, std::string& problem) {
    std::string temporary = path + ".XXXXXX";
    Descriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0) {
        const int error = errno;
        problem = ErrorText("cannot create a temporary file beside", path, error);
        return ResultOf(error);
    }
    // A new file keeps the temporary file's owner-only rights.
    const bool permitted = !keepMode || ::fchmod(file.get(), mode) == 0;
    const bool written =
        permitted && WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.Close();
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        problem = ErrorText("cannot write", path, error);
        return error == EACCES || error == EPERM || error == EROFS ? kRegistryAccessDenied
                                                                   : kRegistryWriteFault;
    }
    // Make the rename itself durable; a failure here leaves a correct file, so it is not reported.
    Descriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return kRegistryOk;
}

RegistryResult AddKeyLocked(const std::string& path, std::u16string_view key,
                            std::string& problem) {
    std::string original;
    const int error = ReadAll(path, original);
    if (error == ENOENT)
        return ReplaceFile(path, NewFile(key), false, 0, problem);
    if (error != 0) {
        problem = ErrorText("cannot read", path, error);
        return ResultOf(error);
    }
    ParseResult parsed = Parse(original);
    if (!parsed.ok) {
        problem = path + ": " + parsed.problem;
        return kRegistryBadDatabase;
    }
    // Another process may have added the key since our caller looked.
    if (KeyExists(parsed.document, key))
        return kRegistryOk;
    struct stat info {};
    const bool keepMode = ::stat(path.c_str(), &info) == 0;
    return ReplaceFile(path, AppendSection(original, parsed.document, key), keepMode,
                       info.st_mode & 07777, problem);
}

} // namespace

std::string StorePath(std::string& problem) {
    const char* explicitPath = std::getenv("KESTRO_REGISTRY");
    if (explicitPath && *explicitPath)
        return explicitPath;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return std::string(config) + "/kestro/registry.reg";
    const std::string home = HomeFolder();
    if (home.empty()) {
        problem = "no home folder to keep the registry file in; set KESTRO_REGISTRY";
        return {};
    }
    return home + "/.config/kestro/registry.reg";
}

RegistryResult LoadStore(const std::string& path, Document& document, std::string& problem) {
    std::string bytes;
    const int error = ReadAll(path, bytes);
    if (error == ENOENT)
        return kRegistryFileNotFound;
    if (error != 0) {
        problem = error == EFBIG ? path + ": the file is too large to be a registry file"
                                 : ErrorText("cannot read", path, error);
        return error == ENOTDIR ? kRegistryBadDatabase : ResultOf(error);
    }
    ParseResult parsed = Parse(bytes);
    if (!parsed.ok) {
        problem = path + ": " + parsed.problem;
        return kRegistryBadDatabase;
    }
    document = std::move(parsed.document);
    return kRegistryOk;
}

RegistryResult AddKey(const std::string& file, std::u16string_view path, std::string& problem) {
    const std::string target = RealTarget(file);
    if (!MakeFolders(FolderOf(target), problem))
        return kRegistryAccessDenied;
    const std::string lockPath = target + ".lock";
    Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (lock.get() < 0) {
        const int error = errno;
        problem = ErrorText("cannot open the lock file", lockPath, error);
        return ResultOf(error);
    }
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            problem = ErrorText("cannot lock", lockPath, errno);
            return kRegistryAccessDenied;
        }
    }
    // Closing the descriptor releases the lock, after the new file is in place.
    return AddKeyLocked(target, path, problem);
}

} // namespace platform::registry_store
