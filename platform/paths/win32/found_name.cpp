/*
 * Leaves the join and its length test to AppendPath and returns its result.
 */
#include "platform/paths/found_name.h"

#include "platform/paths/path_append.h"

namespace platform {

bool AppendFoundName(PathBuffer& path, const char16_t* name) {
    return AppendPath(path, name);
}

} // namespace platform
