/*
 * Untold entries stay in one queue in the order they were added, and telling works from its front,
 * so an entry that failed still waits behind a written one whose bytes are pending. The
 * directory's size and the count of untold entries in the archive are running totals, kept in step
 * as entries come and go. Telling a written entry moves it from that count to the recorded list
 * and leaves the directory's size alone.
 */
#include "zip/entry_ledger.h"

#include <algorithm>
#include <utility>

#include "zip/format/headers.h"

namespace zip {

bool Tell(const EntryDone& done, const EntryOutcome& outcome) {
    return !done || done(outcome);
}

void EntryLedger::AddFailed(EntryDone done, const EntryOutcome& outcome) {
    untold_.push_back({std::move(done), outcome, false, {}, 0});
}

void EntryLedger::AddWritten(EntryDone done, ArchiveEntry entry, std::uint32_t end) {
    directorySize_ += CentralRecordSize(entry);
    ++untoldInArchive_;
    untold_.push_back({std::move(done), {ArchiveOk, 0}, true, std::move(entry), end});
}

// An entry leaves the ledger before it is told, so that whatever its callback does, it is told
// once; one told written is recorded first.
bool EntryLedger::TellWritten(std::uint32_t written) {
    while (!untold_.empty()) {
        Untold& next = untold_.front();
        // The end is exclusive: an entry ending at 100 is told once 100 bytes were written, but
        // not at 99.
        if (next.inArchive && next.end > written) {
            return true;
        }
        Untold told = std::move(next);
        untold_.pop_front();
        if (told.inArchive) {
            --untoldInArchive_;
            recorded_.push_back(told.entry);
        }
        if (!Tell(told.done, told.outcome)) {
            return false;
        }
    }
    return true;
}

std::optional<EntryLedger::TakenOut> EntryLedger::TakeOutFirst() {
    if (untold_.empty() || !untold_.front().inArchive) {
        return std::nullopt;
    }
    Untold failed = std::move(untold_.front());
    untold_.pop_front();
    const std::uint32_t start = failed.entry.localHeaderOffset;
    const std::uint32_t length = failed.end - start;
    // Taking out bytes 100 to 250 moves an entry at 250 to 400 down to 100 to 250. Failed entries
    // hold no offsets to move.
    for (Untold& later : untold_) {
        if (later.inArchive) {
            later.entry.localHeaderOffset -= length;
            later.end -= length;
        }
    }
    directorySize_ -= CentralRecordSize(failed.entry);
    --untoldInArchive_;
    return TakenOut{start, failed.end, std::move(failed.done)};
}

std::uint32_t EntryLedger::DropUntold(std::uint32_t from) {
    // Recorded entries keep their share of the directory's size; only the untold ones' is taken
    // off.
    for (const Untold& untold : untold_) {
        if (untold.inArchive) {
            from = std::min(from, untold.entry.localHeaderOffset);
            directorySize_ -= CentralRecordSize(untold.entry);
        }
    }
    untold_.clear();
    untoldInArchive_ = 0;
    return from;
}

std::vector<ArchiveEntry> EntryLedger::TakeRecorded() {
    // The size also counts untold entries in the archive, so none may be left when this runs.
    directorySize_ = 0;
    return std::exchange(recorded_, {});
}

} // namespace zip
