#include "registry/registry_key.h"

#include <vector>

#include "errors/exception.h"
#include <string_view>

namespace {

constexpr int32_t kRegistryFailure = 2001;
// KEY_READ with KEY_SET_VALUE and KEY_CREATE_SUB_KEY: enough to create the key, no more.
constexpr uint32_t kCreateAccess = 0x2001F;

std::u16string_view RootName(platform::RegistryHandle root) {
    const std::u16string_view name = platform::RegistryRootName(root);
    return name.empty() ? u"(UNKNOWN)" : name;
}

bool IsStringType(uint32_t type) {
    return type == platform::kRegSz || type == platform::kRegExpandSz;
}

// Registry strings are little-endian UTF-16 whatever the host's byte order; the text ends at the
// first null, or with the data when it holds none.
std::u16string TextOf(const std::vector<uint8_t>& data, uint32_t size) {
    std::u16string text;
    for (uint32_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == u'\0')
            break;
        text.push_back(unit);
    }
    return text;
}

} // namespace

RegistryKey::RegistryKey(platform::RegistryHandle root, const std::u16string& subKey, bool readOnly,
                         uint32_t extraAccess)
    : root(root), subKey(subKey), handle(0), readOnly(readOnly), extraAccess(extraAccess) {}

RegistryKey::~RegistryKey() {
    if (handle != 0) {
        platform::RegistryCloseKey(handle);
        handle = 0;
    }
}

void RegistryKey::Open() {
    if (handle != 0)
        return;
    const std::u16string message = u"Cannot open registry key: " + KeyName();
    if (readOnly) {
        if (platform::RegistryOpenKey(root, subKey, 0, extraAccess | platform::kKeyRead, &handle) !=
            platform::kRegistryOk) {
            handle = 0;
            throw NotFoundException(message, kRegistryFailure);
        }
        return;
    }
    if (platform::RegistryCreateKey(root, subKey, platform::kRegOptionNonVolatile,
                                    extraAccess | kCreateAccess,
                                    &handle) != platform::kRegistryOk) {
        handle = 0;
        throw SystemException(message, kRegistryFailure);
    }
}

std::u16string RegistryKey::ReadString(const std::u16string& valueName) {
    Open();
    uint32_t type = platform::kRegNone;
    uint32_t size = 0;
    if (platform::RegistryQueryValue(handle, valueName, &type, nullptr, &size) !=
            platform::kRegistryOk ||
        !IsStringType(type))
        throw NotFoundException(ValueName(valueName), kRegistryFailure);
    if (size == 0)
        return {};
    // One spare UTF-16 unit, zeroed, so the text always ends inside the buffer.
    std::vector<uint8_t> data(size_t{size} + sizeof(char16_t), 0);
    uint32_t read = size;
    // A value that vanished or grew since the first query is unreadable, not an empty string.
    if (platform::RegistryQueryValue(handle, valueName, nullptr, data.data(), &read) !=
            platform::kRegistryOk ||
        read > size)
        throw NotFoundException(ValueName(valueName), kRegistryFailure);
    return TextOf(data, read);
}

std::u16string RegistryKey::KeyName() const {
    return std::u16string(RootName(root)) + u'\\' + subKey;
}

std::u16string RegistryKey::ValueName(const std::u16string& valueName) const {
    if (valueName.empty())
        return KeyName();
    return KeyName() + u'\\' + valueName;
}
