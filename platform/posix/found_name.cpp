/*
 * Builds the joined path in a string and copies it back only when it fits with its terminator: 259
 * units pass, 260 empty the path.
 */
#include "platform/found_name.h"

#include "platform/bounded_text.h"
#include "platform/path_buffer.h"

namespace platform {

bool AppendFoundName(char16_t* path, const char16_t* name) {
    std::u16string joined(path);
    if (!joined.empty() && joined.back() != u'/') {
        joined += u'/';
    }
    joined += name;
    if (joined.size() >= kMaxPath) {
        path[0] = u'\0';
        return false;
    }
    CopyBounded(path, kMaxPath, joined);
    return true;
}

} // namespace platform
