/*
 * Asks stat, which follows symbolic links, so a link whose target is gone counts as absent.
 */
#include "platform/path_exists.h"

#include "platform/text.h"

#include <sys/stat.h>

#include <string>

namespace platform {

bool PathExists(const char16_t* path) {
    struct stat status;
    return ::stat(ToUtf8(path).c_str(), &status) == 0;
}

} // namespace platform
