#pragma once
// The entries of one folder that match a wildcard pattern, in the file system's order.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files/file_attributes.h"

namespace platform {

struct FolderEntry {
    std::uint32_t attributes = 0;
    std::u16string name; // bare name, no folder
};

// Windows: FindFirstFileW / FindNextFileW / FindClose. POSIX: the entries of the pattern's folder
// whose names match its last part without regard to case, "*" standing for any run of units and
// "?" for one; folders carry kFileAttributeDirectory, everything else kFileAttributeNormal.
// The search is closed when the object goes away.
class FolderSearch {
public:
    // `pattern` is a folder and a wildcard name, e.g. "...\GameGuard\*.erl". Invalid when nothing
    // matches or the folder cannot be searched.
    explicit FolderSearch(const std::u16string& pattern);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    bool Valid() const;
    // The current match; only while Valid().
    const FolderEntry& Current() const;
    // Moves to the next match; false when there is none (Current() then keeps the last one).
    bool Next();

    class Backend;

private:
    std::unique_ptr<Backend> backend_;
};

// Whether `name` matches `pattern` ("*" any run, "?" one unit), ASCII letters compared without
// regard to case.
bool WildcardMatch(const std::u16string& pattern, const std::u16string& name);

} // namespace platform
