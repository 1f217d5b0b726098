#pragma once
// Text the program shows on a line of its own (the console line, a dialog's log line) holds
// names and paths it was given: a file name on Linux may hold a line break, a tab or a terminal's
// control sequence, and so may a command-line value or a registry value. Shown as they are, they
// would split the line, or make one line pass for two.
#include <string>
#include <string_view>

namespace platform {

// `text` with every control character written as "<U+XXXX>" (four upper-case hex digits): the C0
// controls U+0000 to U+001F, DEL U+007F, the C1 controls U+0080 to U+009F, and the line and
// paragraph separators U+2028 and U+2029. Everything else is kept as it is.
std::u16string OneLine(std::u16string_view text);

} // namespace platform
