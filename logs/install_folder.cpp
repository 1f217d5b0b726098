/*
 * Both functions open the same key with the same arguments, one for the value's data and one for
 * its full name, so even asking for the name touches the registry.
 */
#include "logs/install_folder.h"

#include "platform/registry/registry.h"
#include "registry/registry_key.h"

namespace logs {
namespace {

constexpr char16_t kInstallFolderValue[] = u"BaseDir";

} // namespace

std::u16string ReadInstallFolder(const std::u16string& keyPath) {
    RegistryKey key(platform::kHkeyLocalMachine, keyPath, false, 0);
    return key.ReadString(kInstallFolderValue);
}

std::u16string InstallFolderValueName(const std::u16string& keyPath) {
    const RegistryKey key(platform::kHkeyLocalMachine, keyPath, false, 0);
    return key.ValueName(kInstallFolderValue);
}

} // namespace logs
