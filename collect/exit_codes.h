#pragma once
// The console run's exit codes. Scripts and support staff read them, so their values never change.
#include <cstdint>

#include "zip/archive_result.h"

namespace collect {

constexpr std::int32_t kExitSuccess = 0;
constexpr std::int32_t kExitUnknownGame = 1001;
constexpr std::int32_t kExitNoLogs = 1002;
constexpr std::int32_t kExitSourceUnreadable = 3004;
constexpr std::int32_t kExitWriteFailed = 3006;
constexpr std::int32_t kExitNoArchive = 3012;
constexpr std::int32_t kExitArchiveClosed = 3016;
constexpr std::int32_t kExitWrongHandle = 3019;

// The exit code for a result of the archive writer; kExitSuccess for ArchiveOk. A result the
// writer is not known to return counts as a failed write, never as success.
std::int32_t ExitCodeOf(zip::ArchiveResult result);

} // namespace collect
