/*
 * Routes the registry operations through a replaceable backend. Each free function asks Current()
 * for it and passes arguments and result through unchanged. Without a replacement the call reaches
 * the SystemRegistry() object, which hands it on to the system_registry functions.
 */
#include "platform/registry/registry.h"

#include "platform/registry/registry_system.h"

#include <utility>

namespace platform {
namespace {

// Holds no state; it gives the system_registry free functions the form of an object, so that a
// replacement can stand in for them.
class SystemBackend final : public RegistryBackend {
public:
    RegistryResult OpenKey(RegistryHandle root, const std::u16string& subKey, uint32_t options,
                           uint32_t access, RegistryHandle* result) override {
        return system_registry::OpenKey(root, subKey, options, access, result);
    }
    RegistryResult CreateKey(RegistryHandle root, const std::u16string& subKey, uint32_t options,
                             uint32_t access, RegistryHandle* result) override {
        return system_registry::CreateKey(root, subKey, options, access, result);
    }
    RegistryResult QueryValue(RegistryHandle key, const std::u16string& valueName, uint32_t* type,
                              uint8_t* data, uint32_t* size) override {
        return system_registry::QueryValue(key, valueName, type, data, size);
    }
    RegistryResult CloseKey(RegistryHandle key) override { return system_registry::CloseKey(key); }
};

// Null selects the system's registry. The pointer is not owned, so a backend must stay alive until
// it is taken out.
RegistryBackend* replacement = nullptr;

RegistryBackend& Current() {
    // Chosen again on each call: a handle opened before a swap would be passed to the new backend,
    // so close keys first.
    return replacement != nullptr ? *replacement : SystemRegistry();
}

} // namespace

RegistryBackend& SystemRegistry() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialization.
    static SystemBackend backend;
    return backend;
}

RegistryBackend* SetRegistryBackend(RegistryBackend* backend) {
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
