#pragma once
// Where the registry file of the Linux port lives, reading it, and adding a key to it. Adding
// rewrites the whole file atomically under a lock, keeping every byte already in it.
#include <string>
#include <string_view>

#include "platform/registry/registry.h"
#include "platform/registry/store/registry_store.h"

namespace platform::registry_store {

// $KESTRO_REGISTRY, else $XDG_CONFIG_HOME/kestro/registry.reg, else ~/.config/kestro/registry.reg.
// Empty (with `problem` set) when there is no home folder to put it in.
std::string StorePath(std::string& problem);

// kRegistryOk with the parsed file; kRegistryFileNotFound when the file does not exist; any other
// result with `problem` saying what is wrong.
RegistryResult LoadStore(const std::string& path, Document& document, std::string& problem);

// Makes sure the key `path` (with its root's name) is in the file, creating the file if needed.
RegistryResult AddKey(const std::string& file, std::u16string_view path, std::string& problem);

} // namespace platform::registry_store
