/*
 * Returns the working directory as UTF-16, or an empty string on failure.
 */
#include "platform/process/current_directory.h"

#include "platform/files/posix/file_name_bytes.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

std::u16string CurrentDirectory() {
    std::vector<char> bytes(4096);
    while (::getcwd(bytes.data(), bytes.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        // ERANGE means the path did not fit, so 4096 bytes become 8192, then 16384.
        bytes.resize(bytes.size() * 2);
    }
    return FromFileName(bytes.data());
}

} // namespace platform
