#pragma once
// The name of a collection's archive: both front ends end it the same way, so support can tell
// an archive of logs by its name whichever way it was made.
#include <string>
#include <string_view>

namespace logs {

// `stem` (a game's code or name, perhaps with its client's bits) followed by "_erl.zip".
std::u16string ArchiveFileName(std::u16string_view stem);

} // namespace logs
