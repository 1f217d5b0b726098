/*
 * Finds the running program's path through the /proc/self/exe link.
 */
#include "platform/process/module_file_name.h"

#include "platform/paths/path_buffer.h"
#include "platform/text/text.h"

#include <unistd.h>

namespace platform {

std::u16string ModuleFileName() {
    char bytes[4096];
    const ssize_t length = ::readlink("/proc/self/exe", bytes, sizeof bytes);
    if (length <= 0) {
        return {};
    }
    // readlink writes no terminator, so the length marks the end.
    std::u16string path = FromUtf8(std::string_view(bytes, static_cast<std::size_t>(length)));
    if (path.size() >= kMaxPath) {
        // Leaves room for a terminator within kMaxPath units.
        path.resize(kMaxPath - 1);
    }
    return path;
}

} // namespace platform
