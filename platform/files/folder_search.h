#pragma once
// The entries of one folder whose names match a wildcard name, in the file system's order.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files/file_attributes.h"
#include "platform/paths/path_buffer.h"

namespace platform {

struct FolderEntry {
    std::uint32_t attributes = 0;
    std::u16string name; // bare name, no folder
};

// Windows: FindFirstFileW / FindNextFileW / FindClose on the folder and the wildcard name joined.
// POSIX: the entries of the folder whose names match the wildcard name without regard to case,
// "*" standing for any run of units and "?" for one; folders carry kFileAttributeDirectory,
// everything else kFileAttributeNormal. The search is closed when the object goes away.
class FolderSearch {
public:
    // Searches `folder` (the current folder when empty) for the names matching `names`, a bare
    // wildcard name such as "*.erl". The two are joined here, once: Windows searches the joined
    // pattern, and Linux reads the folder and matches each name itself, so nothing takes the
    // pattern apart again. Invalid when the pattern does not fit a path buffer (it is then empty
    // and nothing is searched), when nothing matches or when the folder cannot be searched.
    FolderSearch(const PathBuffer& folder, const char16_t* names);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // The folder searched, its wildcard name, and the two joined (as a message shows them).
    const PathBuffer& folder() const { return folder_; }
    const std::u16string& names() const { return names_; }
    const PathBuffer& pattern() const { return pattern_; }

    bool Valid() const;
    // The current match; only while Valid().
    const FolderEntry& Current() const;
    // Moves to the next match; false when there is none (Current() then keeps the last one).
    bool Next();

    class Backend;

private:
    PathBuffer folder_;
    std::u16string names_;
    PathBuffer pattern_;
    std::unique_ptr<Backend> backend_; // null when the pattern does not fit
};

// Whether `name` matches `pattern` ("*" any run, "?" one unit), ASCII letters compared without
// regard to case.
bool WildcardMatch(const std::u16string& pattern, const std::u16string& name);

} // namespace platform
