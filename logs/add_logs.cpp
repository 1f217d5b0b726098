/*
 * Walks the search from its current match and hands each file to the parallel entries with a
 * callback that passes the outcome on to the caller. A file whose joined path does not fit is
 * refused instead of added, so it still gets a number and a report.
 */
#include "logs/add_logs.h"

#include "platform/paths/found_name.h"
#include "platform/paths/message_path.h"
#include "platform/paths/path_buffer.h"
#include "platform/system_error.h"
#include "zip/format/entry_name.h"

namespace logs {

void AddLogs(platform::FolderSearch& search, zip::ParallelEntries& entries, const LogDone& done) {
    int counter = 0;
    for (bool more = search.Valid(); more; more = search.Next()) {
        const platform::FolderEntry& match = search.Current();
        if ((match.attributes & platform::kFileAttributeDirectory) != 0) {
            continue;
        }
        platform::PathBuffer path = search.folder();
        const bool named = platform::AppendFoundName(path, match.name.c_str());
        // Counted after the folder check, so folders leave no gap: a folder, a.erl and b.erl give
        // 0 and 1.
        FoundLog log{counter++, match.name,
                     named ? std::u16string(path.view())
                           : platform::JoinForMessage(search.folder().view(), match.name)};
        // Holds its own copy of the log, since the report may run after this pass of the loop has
        // ended.
        auto report = [&done, log](const zip::EntryOutcome& outcome) { done(log, outcome); };
        const bool goOn =
            named ? entries.Add(zip::EntryName(zip::EntryNameOfFoundName(match.name)),
                                zip::SourcePath(path.view()), report)
                  : entries.Refuse({zip::ArchiveFileError, platform::kPathTooLong}, report);
        if (!goOn) {
            break;
        }
    }
    // Also reached after a break, so files already handed over are completed while `done` is still
    // alive.
    entries.Finish();
}

} // namespace logs
