#pragma once
// A collection's entries compressed on several threads at once and written in the order they
// were added, so that the archive is byte for byte the one AddArchiveEntry would write one entry
// at a time, with the same result and system reason for each entry. The thread that adds the
// entries writes the archive and hears of each entry's result, in order, through the entry's
// callback.
//
// Memory stays bounded whatever the sizes: at most a few entries per thread are on their way,
// each holding at most kJobOutputLimit bytes of output, and the oldest one streams into the
// archive while it is compressed.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>

#include "zip/archive.h"
#include "zip/archive_result.h"
#include "zip/parallel/compression_threads.h"
#include "zip/parallel/entry_job.h"
#include "zip/parallel/entry_workers.h"

namespace zip {

// How one entry ended: its result and, for a failure, the system's reason (0 when it gave none).
struct EntryOutcome {
    ArchiveResult result = ArchiveOk;
    std::uint32_t systemError = 0;
};

class ParallelEntries {
public:
    enum class AfterFailure {
        Stop, // the first entry that fails ends the run: no later entry is written
        GoOn, // every entry is tried, as when AddArchiveEntry is called for each in turn
    };
    // Told how the entry ended once it was written or failed, on the thread that adds entries.
    using Done = std::function<void(const EntryOutcome&)>;

    // `threads` compress at once; with 1 every entry is added by the calling thread as it comes.
    ParallelEntries(ArchiveHandle* handle, AfterFailure afterFailure,
                    unsigned threads = CompressionThreads());
    // Without Finish, entries not yet written are given up and never written.
    ~ParallelEntries();
    ParallelEntries(const ParallelEntries&) = delete;
    ParallelEntries& operator=(const ParallelEntries&) = delete;

    // Adds the file at `sourcePath` as `entryName`; earlier entries may be written meanwhile.
    // False once the run stopped, or, when the first failure ends it, once an entry is known to
    // fail: this entry is then not added.
    bool Add(std::u16string_view entryName, std::u16string_view sourcePath, Done done = {});
    // An entry that fails with `result` without reaching the archive (a file no path can name),
    // reported in its place among the others. False as for Add, and when the first failure ends
    // the run: no entry after this one can be written.
    bool Refuse(ArchiveResult result, Done done = {});
    // Writes every entry still on its way. The result of the first entry that failed, or
    // ArchiveOk. The archive itself stays open for CloseArchive.
    ArchiveResult Finish();

    // The most bytes of output the entries on their way ever held at once, and what they may.
    std::size_t peakHeldBytes() const { return held_.peak(); }
    static std::size_t HeldBytesLimit(unsigned threads);

private:
    struct Pending {
        std::shared_ptr<EntryJob> job; // null for a refused entry
        ArchiveResult refusal;
        Done done;
    };

    bool Queue(Pending pending);
    bool WriteOldest();
    // Tells the entry's callback; false when the run stops here.
    bool Report(const Done& done, const EntryOutcome& outcome);
    // Report for an entry added at once, without threads; the run is stopped when it stops here.
    bool ReportNow(const Done& done, const EntryOutcome& outcome);
    // The outcome of the entry the handle's writer has just tried.
    EntryOutcome OutcomeOf(ArchiveResult result) const;
    void GiveUpTheRest();

    ArchiveHandle* handle_;
    AfterFailure afterFailure_;
    std::size_t window_;
    std::deque<Pending> pending_;
    ArchiveResult firstFailure_ = ArchiveOk;
    bool stopped_ = false;
    // A failure that ends the run is on its way: nothing more is added.
    bool failureAhead_ = false;
    HeldBytes held_;
    std::unique_ptr<EntryWorkers> workers_;
};

} // namespace zip
