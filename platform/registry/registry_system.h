#pragma once
// The system's own registry operations, one file per system (win32/registry.cpp, posix/
// registry.cpp); the program reaches them through SystemRegistry(), which a test may replace.
#include "platform/registry/registry.h"

namespace platform::system_registry {

RegistryResult OpenKey(RegistryHandle root, const std::u16string& subKey, uint32_t options,
                       uint32_t access, RegistryHandle* result);
RegistryResult CreateKey(RegistryHandle root, const std::u16string& subKey, uint32_t options,
                         uint32_t access, RegistryHandle* result);
RegistryResult QueryValue(RegistryHandle key, const std::u16string& valueName, uint32_t* type,
                          uint8_t* data, uint32_t* size);
RegistryResult CloseKey(RegistryHandle key);

} // namespace platform::system_registry
