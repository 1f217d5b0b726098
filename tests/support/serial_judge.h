#pragma once
// The judge of the parallel entries: the writer reading every entry itself, one after the other,
// on the calling thread. Whatever ParallelEntries leaves, on any count of threads, must be what
// this leaves.
#include <optional>
#include <string_view>
#include <vector>

#include "zip/archive.h"
#include "zip/parallel/parallel_entries.h"

namespace testsupport {

// One entry as a collection hands it on: added from its source, or refused as itself.
struct SerialEntry {
    std::u16string_view name;
    std::u16string_view path;
    std::optional<zip::EntryOutcome> refusal;
};

struct SerialRun {
    std::vector<zip::EntryOutcome> told; // one per entry told, in the order told
    zip::ArchiveResult firstFailure = zip::ArchiveOk;
};

// Adds `entries` through the writer of `handle` (null: an archive that could not be created). A
// stopping collection adds nothing once an entry is known to fail and hears of nothing after the
// first failure. The writer is flushed; closing the archive is left to the caller.
SerialRun AddSerially(zip::ArchiveHandle* handle, const std::vector<SerialEntry>& entries,
                      zip::ParallelEntries::AfterFailure policy);

} // namespace testsupport
