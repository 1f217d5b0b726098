/*
 * Adds a separator only where the folder does not already end in it: "/a" and "/a/" joined with
 * "b" both give "/a/b".
 */
#include "platform/paths/message_path.h"

namespace platform {

std::u16string JoinForMessage(std::u16string_view folder, std::u16string_view name) {
    std::u16string joined(folder);
    if (!folder.empty()) {
        const char16_t separator = folder.find(u'\\') != std::u16string_view::npos ? u'\\' : u'/';
        if (folder.back() != separator) {
            joined += separator;
        }
    }
    return joined += name;
}

} // namespace platform
