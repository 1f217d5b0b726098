#pragma once
// Reads one string value of one registry key; failures are thrown as members of the exception
// family. Built on the stack by a command and closed when the command ends.
#include <cstdint>
#include <string>

#include "platform/registry/registry.h"

class RegistryKey {
public:
    // Touches no registry; the key is opened by the first Open or ReadString.
    RegistryKey(platform::RegistryHandle root, const std::u16string& subKey, bool readOnly = false,
                uint32_t extraAccess = 0);
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey();

    // Opens the key unless it is open already. Read-only: NotFoundException 2001 when it cannot be
    // opened. Otherwise the key is created if missing: SystemException 2001 on failure.
    void Open();
    // The value's text up to its first null. NotFoundException 2001 with ValueName as message when
    // the value is missing, unreadable or not a string. Expandable strings come back unexpanded.
    std::u16string ReadString(const std::u16string& valueName);
    // The root's name, a backslash and the key path, for messages.
    std::u16string KeyName() const;
    std::u16string ValueName(const std::u16string& valueName) const;

private:
    platform::RegistryHandle root;
    std::u16string subKey;
    platform::RegistryHandle handle;
    bool readOnly;
    uint32_t extraAccess;
};
