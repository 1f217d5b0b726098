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

// Reasons the program gives itself, where the system would succeed or would say something less
// to the point. Windows keeps bit 29 of an error code for applications, and no errno comes near
// it.
//
// Opening a path that names something other than an ordinary file (a pipe, a socket, a device),
// which the program never reads.
inline constexpr std::uint32_t kNotAnOrdinaryFile = 0x20000001;
// Creating or deleting a file that another program is writing.
inline constexpr std::uint32_t kFileInUse = 0x20000002;
// Creating a file where a symbolic link has its name: the link is never followed.
inline constexpr std::uint32_t kPathIsLink = 0x20000003;
// A path that does not fit the program's path buffer, which is never cut.
inline constexpr std::uint32_t kPathTooLong = 0x20000004;
// What an archive's headers cannot record: a 65,536th entry, a file of 4 GiB or more, an archive
// that would grow past 4 GiB. Said so, a limit is not taken for a fault of the disk.
inline constexpr std::uint32_t kTooManyEntries = 0x20000005;
inline constexpr std::uint32_t kFileTooLarge = 0x20000006;
inline constexpr std::uint32_t kArchiveTooLarge = 0x20000007;

// Sets the calling thread's last error to `code`, as a failed call would.
void SetSystemError(std::uint32_t code);

// The text of a reason the program gives itself; empty for any other code.
std::u16string ProgramErrorText(std::uint32_t code);

} // namespace platform
