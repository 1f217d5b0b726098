#pragma once
// Which file a path names, whatever its text: two paths name one file when their identities are
// equal, however each reaches it (case, links, "..", another name of the folder).
#include <cstdint>
#include <string_view>

namespace platform {

struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    bool operator==(const FileIdentity& other) const {
        return volume == other.volume && index == other.index;
    }
};

// The identity of the file or folder at `path` (the current folder when empty), links followed.
// False when nothing is there, or when it is neither a folder nor a file on a disk. Nothing at
// the path is read or written, and it is opened, if at all, with no access and full sharing.
bool IdentifyFile(std::u16string_view path, FileIdentity* identity);

} // namespace platform
