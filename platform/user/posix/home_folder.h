#pragma once
// The user's home folder on the Linux port, where the Desktop and the registry file are found.
#include <string>

namespace platform {

// $HOME when it is set and not empty, else the home folder of the user's account entry; empty
// when neither is known.
std::string HomeFolder();

} // namespace platform
