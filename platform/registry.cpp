/*
 * Forwards the registry operations to the current backend: the replacement if one is set,
 * otherwise the system's. The choice is made afresh on each call, so a swap takes effect with the
 * next operation.
 */
#include "platform/registry.h"

#include <utility>

namespace platform {
namespace {

// Not owned: a backend must outlive the time it is set here.
RegistryBackend* replacement = nullptr;

RegistryBackend& Current() {
    return replacement != nullptr ? *replacement : SystemRegistry();
}

} // namespace

RegistryBackend* SetRegistryBackend(RegistryBackend* backend) {
    // Returns the previous pointer, so that a caller can put it back later.
    return std::exchange(replacement, backend);
}

RegistryResult RegistryOpenKey(RegistryHandle root, const std::u16string& subKey, uint32_t options,
                               uint32_t access, RegistryHandle* result) {
    return Current().OpenKey(root, subKey, options, access, result);
}

RegistryResult RegistryCreateKey(RegistryHandle root, const std::u16string& subKey,
                                 uint32_t options, uint32_t access, RegistryHandle* result) {
    return Current().CreateKey(root, subKey, options, access, result);
}

RegistryResult RegistryQueryValue(RegistryHandle key, const std::u16string& valueName,
                                  uint32_t* type, uint8_t* data, uint32_t* size) {
    return Current().QueryValue(key, valueName, type, data, size);
}

RegistryResult RegistryCloseKey(RegistryHandle key) {
    return Current().CloseKey(key);
}

} // namespace platform
