/*
 * Adds a '/' only when the folder is not empty and does not end in one; if either append fails,
 * the path is left empty.
 */
#include "platform/paths/found_name.h"

namespace platform {

bool AppendFoundName(PathBuffer& path, const char16_t* name) {
    const std::u16string_view head = path.view();
    if (!head.empty() && head.back() != u'/' && !path.AppendWhole(u"/")) {
        return false;
    }
    return path.AppendWhole(name);
}

} // namespace platform
