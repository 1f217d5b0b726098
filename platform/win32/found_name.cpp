#include "platform/found_name.h"

#include "platform/path_append.h"

namespace platform {

bool AppendFoundName(char16_t* path, const char16_t* name) {
    return AppendPath(path, name);
}

std::u16string ArchiveNameOfFoundName(std::u16string_view name) {
    return std::u16string(name);
}

} // namespace platform
