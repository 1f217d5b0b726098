#pragma once
// Paths the program opens, searches, creates or deletes are built in fixed buffers of kMaxPath
// UTF-16 units, the terminator included. A path is never cut to fit: a cut path names some other
// file or folder, and reading, deleting or writing that one instead is worse than failing.
#include <cstddef>
#include <string_view>

namespace platform {

inline constexpr std::size_t kMaxPath = 260;

// A path in a buffer of its own. Whatever is put into it stays whole or the buffer is left empty,
// and says so by its result: a caller that went on with the empty path would work in the current
// folder.
class PathBuffer {
public:
    PathBuffer() = default;

    // Makes `path` the buffer's path; false, and the buffer empty, when it does not fit.
    bool Assign(std::u16string_view path);
    // Adds `text` at the end; false, and the buffer empty, when the path would no longer fit. The
    // one test of whether a path fits, for every join the system does not make itself.
    bool AppendWhole(std::u16string_view text);
    void Clear() { units_[0] = u'\0'; }

    bool empty() const { return units_[0] == u'\0'; }
    std::u16string_view view() const { return units_; }
    const char16_t* c_str() const { return units_; }
    // The buffer itself, for a system call that changes the path in place and keeps it within
    // kMaxPath units, its terminator included.
    char16_t* data() { return units_; }

private:
    char16_t units_[kMaxPath] = {};
};

} // namespace platform
