/*
 * The parts of the test key that both platforms share. Exists bypasses the installed backend, so
 * its probe does not disturb a test's call counts.
 */
#include "tests/registry/test_key.h"

std::u16string TestKey::rootName() const {
    return root_ == platform::kHkeyCurrentUser ? u"HKEY_CURRENT_USER" : u"HKEY_LOCAL_MACHINE";
}

bool TestKey::Exists() const {
    platform::RegistryHandle handle = 0;
    auto& system = platform::SystemRegistry();
    if (system.OpenKey(root_, path_, 0, platform::kKeyRead, &handle) != platform::kRegistryOk)
        return false;
    system.CloseKey(handle);
    return true;
}

std::vector<uint8_t> Utf16Bytes(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (const char16_t u : text) {
        // Low byte first: U+AC8C becomes 8C AC.
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return bytes;
}
