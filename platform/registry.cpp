#include "platform/registry.h"

namespace platform {
namespace {

const RegistryBackend* current = nullptr;

// In the order of the roots' handle values, from kHkeyClassesRoot on.
constexpr std::u16string_view kRootNames[] = {
    u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",     u"HKEY_LOCAL_MACHINE",
    u"HKEY_USERS",        u"HKEY_PERFORMANCE_DATA", u"HKEY_CURRENT_CONFIG",
};

const RegistryBackend& Current() {
    return current ? *current : SystemRegistry();
}

} // namespace

std::u16string_view RegistryRootName(RegistryHandle root) {
    if (root < kHkeyClassesRoot || root > kHkeyCurrentConfig) {
        return {};
    }
    return kRootNames[root - kHkeyClassesRoot];
}

const RegistryBackend* SetRegistryBackend(const RegistryBackend* backend) {
    const RegistryBackend* previous = &Current();
    current = backend;
    return previous;
}

RegistryResult RegistryOpenKey(RegistryHandle root, const std::u16string& subKey, uint32_t options,
                               uint32_t access, RegistryHandle* result) {
    return Current().openKey(root, subKey, options, access, result);
}

RegistryResult RegistryCreateKey(RegistryHandle root, const std::u16string& subKey,
                                 uint32_t options, uint32_t access, RegistryHandle* result) {
    return Current().createKey(root, subKey, options, access, result);
}

RegistryResult RegistryQueryValue(RegistryHandle key, const std::u16string& valueName,
                                  uint32_t* type, uint8_t* data, uint32_t* size) {
    return Current().queryValue(key, valueName, type, data, size);
}

RegistryResult RegistryCloseKey(RegistryHandle key) {
    return Current().closeKey(key);
}

} // namespace platform
