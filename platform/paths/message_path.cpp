#include "platform/paths/message_path.h"

namespace platform {

std::u16string JoinForMessage(const std::u16string& folder, const std::u16string& name) {
    if (folder.empty()) {
        return name;
    }
    const char16_t separator = folder.find(u'\\') != std::u16string::npos ? u'\\' : u'/';
    return folder.back() == separator ? folder + name : folder + separator + name;
}

} // namespace platform
