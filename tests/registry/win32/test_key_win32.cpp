// The test key in the real registry, written with the registry API itself so that the reader is
// judged against what Windows stores.
#include "tests/registry/test_key.h"

#include <stdexcept>
#include <string>

#include <windows.h>

namespace {

const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

int counter = 0;

} // namespace

TestKey::TestKey() : root_(platform::kHkeyCurrentUser) {
    const std::string unique =
        std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    // A key of its own right under Software: test programs run side by side, and one that
    // removed a shared parent once it looked empty could do so between another's creating the
    // parent and its own key under it.
    path_ = u"Software\\KestroTestKey";
    for (const char c : unique)
        path_.push_back(static_cast<char16_t>(c));
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(path_));
}

TestKey::~TestKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(path_));
}

void TestKey::SetValue(const std::u16string& name, uint32_t type,
                       const std::vector<uint8_t>& data) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(path_), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create the test key");
    const LONG status =
        RegSetValueExW(key, Wide(name), 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("cannot set a test value");
}
