/*
 * Asks stat, which follows symbolic links, so a link to a folder counts as one.
 */
#include "platform/files/path_is_folder.h"

#include "platform/text/text.h"

#include <sys/stat.h>

namespace platform {

bool PathIsFolder(const char16_t* path) {
    struct stat status;
    return ::stat(ToUtf8(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace platform
