#include "platform/paths/path_file_name.h"

namespace platform {

const char16_t* FindFileName(const char16_t* path) {
    const char16_t* name = path;
    for (const char16_t* p = path; *p != u'\0'; ++p) {
        // A separator only starts a new name when something follows it.
        if (*p == u'/' && p[1] != u'\0' && p[1] != u'/') {
            name = p + 1;
        }
    }
    return name;
}

} // namespace platform
