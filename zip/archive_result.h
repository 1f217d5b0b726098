#pragma once
// Result codes of the archive writer and the entry source. The console run turns them into exit
// codes, so their values never change.
#include <cstdint>

namespace zip {

using ArchiveResult = std::uint32_t;

constexpr ArchiveResult ArchiveOk = 0;
constexpr ArchiveResult ArchiveFileError = 0x200;
constexpr ArchiveResult ArchiveWriteError = 0x400;
constexpr ArchiveResult ArchiveBadArgument = 0x10000;
constexpr ArchiveResult ArchiveClosed = 0x50000;
constexpr ArchiveResult ArchiveWrongHandle = 0x80000;

// How one entry ended: its result and, for a failure, the system's reason (errno, GetLastError;
// 0 when it gave none).
struct EntryOutcome {
    ArchiveResult result = ArchiveOk;
    std::uint32_t systemError = 0;
};

// The code's name ("ArchiveWriteError"), or "unknown result" for any other value.
const char* ArchiveResultName(ArchiveResult result);

} // namespace zip
