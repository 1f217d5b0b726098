#pragma once
// The archive writer's ledger of entries: those whose outcome has not been told yet, in the order
// they were added, and those told written, which the central directory lists.
//
// An entry's outcome is sure only once its bytes were handed to the file, so an entry written into
// the archive waits here with where its bytes lie. When a write comes up short, the entry that held
// the failing byte is taken out and the entries after it move down by its length; when a callback
// ends the adding, every entry not told yet is dropped. The ledger keeps the offsets and the
// directory's size right through both; moving the bytes themselves is the writer's.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "zip/archive_result.h"
#include "zip/format/archive_entry.h"

namespace zip {

// Told how an entry ended. False ends the adding there: every entry added after this one is
// dropped, never written and never told, as a collection that stops at its first failure wants;
// the writer adds nothing more, and Close finishes the archive with the entries told before.
using EntryDone = std::function<bool(const EntryOutcome& outcome)>;

// Tells `done`, when there is one; false when it ended the adding.
bool Tell(const EntryDone& done, const EntryOutcome& outcome);

class EntryLedger {
public:
    // An entry taken out of the archive: where its bytes lay, and whom to tell.
    struct TakenOut {
        std::uint32_t start;
        std::uint32_t end;
        EntryDone done;
    };

    // An entry that ended without bytes in the archive, told `outcome` in its turn.
    void AddFailed(EntryDone done, const EntryOutcome& outcome);
    // An entry whose bytes lie in the archive from its local header's offset to `end`, told
    // ArchiveOk once they were all handed to the file.
    void AddWritten(EntryDone done, ArchiveEntry entry, std::uint32_t end);

    // Tells, in order, every entry whose outcome is sure now that the archive's first `written`
    // bytes were handed to the file. False when a callback ended the adding: the entries after it
    // are still held, untold, for DropUntold.
    bool TellWritten(std::uint32_t written);
    // After a write came up short, once every entry before the failing byte was told: the first
    // untold entry held that byte when its bytes are in the archive. Takes it out, untold, and
    // moves the entries after it down by its length. None when the first untold entry has no
    // bytes in the archive, or there is none: the failing byte was not an untold entry's.
    std::optional<TakenOut> TakeOutFirst();
    // Forgets every entry not told yet; none of them is ever told. The lowest offset of their
    // bytes, or `from` when that is lower.
    std::uint32_t DropUntold(std::uint32_t from);

    // Entries in the archive, told or not: what counts against the archive's limit.
    std::size_t inArchive() const { return recorded_.size() + untoldInArchive_; }
    // Bytes of the central directory of the entries in the archive, told or not.
    std::uint64_t directorySize() const { return directorySize_; }
    // The entries told they were written, in order.
    const std::vector<ArchiveEntry>& recorded() const { return recorded_; }
    // Hands the entries told written over for the central directory; the ledger is empty after.
    std::vector<ArchiveEntry> TakeRecorded();

private:
    struct Untold {
        EntryDone done;
        EntryOutcome outcome;
        // Its bytes are in the archive, from entry.localHeaderOffset to `end`.
        bool inArchive = false;
        ArchiveEntry entry;
        std::uint32_t end = 0;
    };

    std::deque<Untold> untold_;
    std::size_t untoldInArchive_ = 0;
    std::vector<ArchiveEntry> recorded_;
    std::uint64_t directorySize_ = 0;
};

} // namespace zip
