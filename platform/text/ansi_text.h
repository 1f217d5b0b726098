#pragma once
// 8-bit text in the system's ANSI code page, widened to UTF-16.
#include <string>
#include <string_view>

namespace platform {

// Windows: MultiByteToWideChar with CP_ACP. POSIX: the locale's 8-bit text is UTF-8.
std::u16string AnsiToUtf16(std::string_view text);

} // namespace platform
