/*
 * Holds one process-wide replacement; setting it returns the previous one, so a caller can restore
 * it.
 */
#include "platform/files/file.h"

#include <utility>

namespace platform {
namespace {

FileSystem* replacement = nullptr;

} // namespace

FileSystem& Files() {
    return replacement != nullptr ? *replacement : SystemFiles();
}

FileSystem* SetFileSystem(FileSystem* files) {
    return std::exchange(replacement, files);
}

} // namespace platform
