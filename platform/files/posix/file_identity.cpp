/*
 * Takes a path's identity from the device and inode numbers stat reports, opening nothing.
 */
#include "platform/files/file_identity.h"

#include <sys/stat.h>

#include "platform/files/posix/file_name_bytes.h"

namespace platform {

bool IdentifyFile(std::u16string_view path, FileIdentity* identity) {
    // stat fails with ENOENT on an empty name.
    const std::string name = path.empty() ? std::string(".") : ToFileName(path);
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0 ||
        (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))) {
        return false;
    }
    // Written only on success; a failure leaves the caller's identity untouched.
    identity->volume = static_cast<std::uint64_t>(status.st_dev);
    identity->index = static_cast<std::uint64_t>(status.st_ino);
    return true;
}

} // namespace platform
