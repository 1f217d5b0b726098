#pragma once
// A collection's entries compressed on several threads at once and written in the order they
// were added, so that the archive is byte for byte the one the writer writes when it reads each
// entry itself, one after the other, with the same outcome for each entry. The thread that adds
// the entries writes the archive and hears of each entry's outcome, in order, through the
// entry's callback, once the outcome is sure.
//
// Memory stays bounded whatever the sizes: at most a few entries per thread are on their way,
// each holding at most kJobOutputLimit bytes of output, and the oldest one streams into the
// archive while it is compressed.
//
// However the run ends (finished, stopped at a failure, or left by an exception on either side),
// every job is given up and every thread joined: no wait outlives the run.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "zip/archive.h"
#include "zip/archive_result.h"
#include "zip/entry_source.h"
#include "zip/format/entry_name.h"
#include "zip/parallel/compression_threads.h"
#include "zip/parallel/entry_job.h"
#include "zip/parallel/entry_workers.h"

namespace zip {

class ParallelEntries {
public:
    enum class AfterFailure {
        Stop, // the first entry that fails ends the run: no later entry is written
        GoOn, // every entry is tried, as when the writer is given each in turn
    };
    // Told how the entry ended once that is sure, on the thread that adds entries.
    using Done = std::function<void(const EntryOutcome&)>;

    // `threads` compress at once; with 1 the calling thread reads and compresses every entry as
    // it comes.
    ParallelEntries(ArchiveHandle* handle, AfterFailure afterFailure,
                    unsigned threads = CompressionThreads());
    // The same on a pool the caller keeps, so that collections one after the other need not
    // start threads each (a pool of fewer than two threads leaves the work on the calling
    // thread). The pool serves this collection alone until it ends.
    ParallelEntries(ArchiveHandle* handle, AfterFailure afterFailure, EntryWorkers& workers);
    // Without Finish, entries not yet written are given up and never written.
    ~ParallelEntries();
    ParallelEntries(const ParallelEntries&) = delete;
    ParallelEntries& operator=(const ParallelEntries&) = delete;

    // Adds the file at `source` as `name`; earlier entries may be written meanwhile. False once
    // the run stopped, or, when the first failure ends it, once an entry is known to fail: this
    // entry is then not added.
    bool Add(EntryName name, SourcePath source, Done done = {});
    // An entry that fails with `outcome` without reaching the archive (a file no path can name),
    // told in its place among the others. False as for Add, and when the first failure ends the
    // run: no entry after this one can be written.
    bool Refuse(const EntryOutcome& outcome, Done done = {});
    // Writes every entry still on its way; every entry has been told when this returns. The
    // result of the first entry that failed, or ArchiveOk. The archive itself stays open for
    // CloseArchive.
    ArchiveResult Finish();

    // The most bytes of output the entries on their way ever held at once, and what they may.
    std::size_t peakHeldBytes() const { return held_.peak(); }
    static std::size_t HeldBytesLimit(unsigned threads);

private:
    struct Pending {
        std::shared_ptr<EntryJob> job; // null for a refused entry
        EntryOutcome refusal;
        Done done;
    };

    // The writer's callback for an entry: tells `done`, keeps the first failure, and ends the
    // run when the rule says so.
    EntryDone Teller(Done done);
    void UseWorkers(EntryWorkers* workers);
    bool Queue(Pending pending);
    void WriteOldest();
    // What a call to the writer said of its entry: false when the entry is known to fail.
    void Noted(bool mayBeWritten);
    bool Going() const { return !stopped_ && !failureAhead_; }
    void GiveUpTheRest();

    ArchiveHandle* handle_;
    ArchiveWriter* writer_ = nullptr; // null when the handle is unusable
    AfterFailure afterFailure_;
    std::size_t window_;
    std::deque<Pending> pending_;
    ArchiveResult firstFailure_ = ArchiveOk;
    // A failure was told and the rule ended the run there.
    bool stopped_ = false;
    // A failure that ends the run is on its way: nothing more is added or written.
    bool failureAhead_ = false;
    HeldBytes held_;
    std::unique_ptr<EntryWorkers> ownWorkers_;
    EntryWorkers* workers_ = nullptr; // null: every entry on the calling thread
};

} // namespace zip
