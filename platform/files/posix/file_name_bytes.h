#pragma once
// Linux file names are bytes, not always UTF-8. A name that a folder search returned must reach
// open() as the very bytes it had, so each byte that is not part of valid UTF-8 is carried inside
// the program as the unpaired surrogate U+DC80..U+DCFF and turned back into that byte here.
// Text elsewhere (an archive's entry name, a console line) shows such a unit as U+FFFD.
#include <string>
#include <string_view>

namespace platform {

std::u16string FromFileName(std::string_view bytes);
std::string ToFileName(std::u16string_view name);

} // namespace platform
