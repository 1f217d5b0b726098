#pragma once
// The install folder a game's registry key records.
#include <string>

namespace logs {

// "BaseDir" of the key `keyPath` below HKEY_LOCAL_MACHINE, as stored. The key is opened for
// writing, so a missing one is created, empty, before the value is found missing; it is closed
// again before this returns. The registry reader's failures are thrown (code 2001).
std::u16string ReadInstallFolder(const std::u16string& keyPath);

// The full name of that value, for messages.
std::u16string InstallFolderValueName(const std::u16string& keyPath);

} // namespace logs
