#pragma once
// Paths shown in messages only: never opened, so they need not fit a path buffer.
#include <string>

namespace platform {

// `folder` and `name` joined by the folder's own separator (a backslash when it holds one, else a
// slash), or `name` alone when there is no folder.
std::u16string JoinForMessage(const std::u16string& folder, const std::u16string& name);

} // namespace platform
