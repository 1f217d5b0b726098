/*
 * Hands both arguments to AppendPath unchanged and returns its answer.
 */
#include "platform/found_name.h"

#include "platform/path_append.h"

namespace platform {

bool AppendFoundName(char16_t* path, const char16_t* name) {
    return AppendPath(path, name);
}

} // namespace platform
