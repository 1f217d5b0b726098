#include "platform/paths/found_name.h"

#include "platform/paths/path_buffer.h"
#include "platform/text/bounded_text.h"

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
