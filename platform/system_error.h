#pragma once
// The operating system's own reason for the last failed call, so that a failure report can say
// why, not only what.
#include <cstdint>
#include <string>

namespace platform {

// The calling thread's last error: errno on POSIX, GetLastError on Windows. 0 for none.
std::uint32_t LastSystemError();

// Forgets the last error, so that a failure of code that sets none is not blamed on an older one.
void ClearSystemError();

// The system's text for `code` without a trailing full stop or line break; empty for 0.
std::u16string SystemErrorText(std::uint32_t code);

} // namespace platform
