#pragma once
// Adds the logs a search found to an archive, in the search's order, several compressed at once.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files/folder_search.h"
#include "zip/parallel/parallel_entries.h"

namespace logs {

// One file the search found; folders are skipped and get no number.
struct FoundLog {
    int number = 0;      // 0 for the first file, counting files only
    std::u16string name; // its bare name, as found
    // Its full path, or, when that does not fit a path buffer, the folder and the name joined only
    // for messages.
    std::u16string path;
};

// Told of each file once it was added or failed, in the search's order, on the calling thread.
using LogDone = std::function<void(const FoundLog& log, const zip::EntryOutcome& outcome)>;

// Adds every file the search lists, from its current match on, under the entry name of its found
// name, its path the search's folder and that name. A file no path can name fails with
// ArchiveFileError and the reason kPathTooLong without being read: nothing else may be read in its
// place. Whether a failure ends the adding is the rule `entries` was made with. Every file added
// is written when this returns.
void AddLogs(platform::FolderSearch& search, zip::ParallelEntries& entries, const LogDone& done);

} // namespace logs
