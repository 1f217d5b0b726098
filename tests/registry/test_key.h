#pragma once
// A registry key owned by one test: it does not exist when the test starts and is removed with
// everything below it when the test ends. On Windows it lies below HKEY_CURRENT_USER in the real
// registry; on Linux below HKEY_LOCAL_MACHINE in a registry file of the test's own.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

class TestKey {
public:
    TestKey();
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;
    ~TestKey();

    platform::RegistryHandle root() const { return root_; }
    std::u16string rootName() const;
    // The key's path below root().
    const std::u16string& path() const { return path_; }

    // Creates the key (empty if it is new) and stores the value with exactly these bytes.
    void SetValue(const std::u16string& name, uint32_t type, const std::vector<uint8_t>& data);
    // Whether the key can be opened, asked through the system's registry.
    bool Exists() const;

private:
    platform::RegistryHandle root_;
    std::u16string path_;
    std::string file_; // the registry file on Linux
};

// UTF-16LE bytes of the text, as registry string values hold them; no terminator is added.
std::vector<uint8_t> Utf16Bytes(const std::u16string& text);
