#pragma once
// Paths shown in messages only: never opened, so they need not fit a path buffer.
#include <string>
#include <string_view>

namespace platform {

// `folder` and `name` joined by the folder's own separator (a backslash when it holds one, else a
// slash), or `name` alone when there is no folder.
std::u16string JoinForMessage(std::u16string_view folder, std::u16string_view name);

} // namespace platform
