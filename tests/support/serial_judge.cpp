/*
 * Feeds entries to the archive writer in order on one thread and records each outcome it is told
 * through a single callback. The callback's answer and the loop's own checks both carry the
 * stopping policy.
 */
#include "tests/support/serial_judge.h"

#include "zip/archive_writer.h"

namespace testsupport {

SerialRun AddSerially(zip::ArchiveHandle* handle, const std::vector<SerialEntry>& entries,
                      zip::ParallelEntries::AfterFailure policy) {
    const bool stopsAtFailure = policy == zip::ParallelEntries::AfterFailure::Stop;
    SerialRun run;
    bool stopped = false;
    auto done = [&run, &stopped, stopsAtFailure](const zip::EntryOutcome& outcome) {
        run.told.push_back(outcome);
        if (outcome.result != zip::ArchiveOk && run.firstFailure == zip::ArchiveOk) {
            run.firstFailure = outcome.result;
        }
        // Under the other policy this stays false, so failures are recorded and the loop goes on.
        stopped = outcome.result != zip::ArchiveOk && stopsAtFailure;
        return !stopped;
    };
    for (const SerialEntry& entry : entries) {
        if (stopped) {
            break;
        }
        // Stays false for a refusal or a null handle, so a stopping run ends right after telling
        // either.
        bool mayBeWritten = false;
        // A file no path can name fails as itself, archive or not: the collection refuses it
        // without asking the writer.
        if (entry.refusal) {
            if (handle == nullptr) {
                done(*entry.refusal);
            } else {
                handle->writer->Refuse(*entry.refusal, done);
            }
        } else if (handle == nullptr) {
            done({zip::ArchiveBadArgument, 0});
        } else {
            mayBeWritten =
                handle->writer->Add(zip::EntryName(entry.name), zip::SourcePath(entry.path), done);
        }
        if (!mayBeWritten && stopsAtFailure) {
            break;
        }
    }
    if (handle != nullptr) {
        // Reached after an early break too, so entries added before the stop are still flushed.
        handle->writer->Flush();
    }
    return run;
}

} // namespace testsupport
