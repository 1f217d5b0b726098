#pragma once
// An archive must never take a log's place: deleting the file at the archive's path and writing
// the archive there would destroy the log, and an archive named like a log in the GameGuard
// folder would be collected into the next archive as if it were one.
#include <string>
#include <string_view>

#include "logs/log_folder.h"

namespace logs {

// Why an archive at `archivePath` would take the place of one of the logs `logFolder` finds, or
// would be found there as a log itself; empty when it would do neither. Files are told apart by
// what they are, not by how their paths are written: another text for the same folder or file
// (case, "..", a link, another name) is the same. Asks only while `logFolder` found its logs.
std::u16string ArchiveAmongLogs(std::u16string_view archivePath, const LogFolder& logFolder);

} // namespace logs
