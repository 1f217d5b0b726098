#include "platform/registry.h"

namespace platform {
namespace {

const RegistryBackend* current = nullptr;

const RegistryBackend& Current() {
    return current ? *current : SystemRegistry();
}

} // namespace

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
