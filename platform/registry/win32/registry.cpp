// The real registry: thin calls, with the handle and text types converted at the edge.
#include "platform/registry/registry_system.h"

#include <windows.h>

namespace platform {
namespace {

// The program's root constants become the Windows ones. Any other value is taken as a handle from
// OpenKey or CreateKey and cast back.
HKEY ToHkey(RegistryHandle handle) {
    switch (handle) {
    case kHkeyClassesRoot:
        return HKEY_CLASSES_ROOT;
    case kHkeyCurrentUser:
        return HKEY_CURRENT_USER;
    case kHkeyLocalMachine:
        return HKEY_LOCAL_MACHINE;
    case kHkeyUsers:
        return HKEY_USERS;
    case kHkeyPerformanceData:
        return HKEY_PERFORMANCE_DATA;
    case kHkeyCurrentConfig:
        return HKEY_CURRENT_CONFIG;
    default:
        return reinterpret_cast<HKEY>(handle);
    }
}

// wchar_t is 16 bits wide on Windows, so the units need no conversion. The pointer is valid only
// while `text` lives.
const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

} // namespace

namespace system_registry {

// `result` must not be null: it is written on failure too, as 0. A key opened here is released
// with CloseKey.
RegistryResult OpenKey(RegistryHandle root, const std::u16string& subKey, uint32_t options,
                       uint32_t access, RegistryHandle* result) {
    HKEY key = nullptr;
    const LONG status = RegOpenKeyExW(ToHkey(root), Wide(subKey), options, access, &key);
    *result = status == ERROR_SUCCESS ? reinterpret_cast<RegistryHandle>(key) : 0;
    return status;
}

RegistryResult CreateKey(RegistryHandle root, const std::u16string& subKey, uint32_t options,
                         uint32_t access, RegistryHandle* result) {
    HKEY key = nullptr;
    // The disposition is not requested, so the caller cannot tell a new key from one that already
    // existed.
    const LONG status = RegCreateKeyExW(ToHkey(root), Wide(subKey), 0, nullptr, options, access,
                                        nullptr, &key, nullptr);
    *result = status == ERROR_SUCCESS ? reinterpret_cast<RegistryHandle>(key) : 0;
    return status;
}

RegistryResult QueryValue(RegistryHandle key, const std::u16string& valueName, uint32_t* type,
                          uint8_t* data, uint32_t* size) {
    // DWORD and uint32_t are different types, so the call works on locals that are copied back.
    DWORD valueType = 0;
    DWORD valueSize = size ? *size : 0;
    const LONG status =
        RegQueryValueExW(ToHkey(key), Wide(valueName), nullptr, type ? &valueType : nullptr, data,
                         size ? &valueSize : nullptr);
    if (type)
        *type = valueType;
    // Copied whatever the status: with ERROR_MORE_DATA it carries the size the buffer needs.
    if (size)
        *size = valueSize;
    return status;
}

RegistryResult CloseKey(RegistryHandle key) {
    return RegCloseKey(ToHkey(key));
}

} // namespace system_registry

// Stays empty here; the status codes returned by the calls are the only report.
std::u16string RegistryLastProblem() {
    return {};
}

} // namespace platform
