#include "zip/parallel/parallel_entries.h"

#include <utility>

#include "zip/archive_writer.h"
#include "zip/format/entry_name.h"

namespace zip {
namespace {

// Entries on their way per thread: enough that a thread finds the next one ready while the
// writer is busy with an earlier one.
constexpr std::size_t kEntriesPerThread = 4;

std::size_t WindowFor(std::size_t threads) {
    return kEntriesPerThread * threads;
}

// The writer is done with the job once it leaves the writer, however it leaves: the worker then
// stops early and drops what it still has, and never waits for room in it again.
class GivenUp {
public:
    explicit GivenUp(EntryJob& job) : job_(job) {}
    ~GivenUp() { job_.Abandon(); }
    GivenUp(const GivenUp&) = delete;
    GivenUp& operator=(const GivenUp&) = delete;

private:
    EntryJob& job_;
};

} // namespace

std::size_t ParallelEntries::HeldBytesLimit(unsigned threads) {
    // One entry more than the window is on its way while the oldest is written; each holds what
    // waits for the writer and the one piece the writer is writing.
    return (WindowFor(threads) + 1) * (kJobOutputLimit + kMaxPieceBytes);
}

// Without a usable archive every entry is refused before its source is opened; nothing is worth a
// thread then.
ParallelEntries::ParallelEntries(ArchiveHandle* handle, AfterFailure afterFailure, unsigned threads)
    : handle_(handle), afterFailure_(afterFailure) {
    if (CheckArchiveHandle(handle) == ArchiveOk && threads > 1) {
        ownWorkers_ = std::make_unique<EntryWorkers>(threads);
    }
    UseWorkers(ownWorkers_.get());
}

ParallelEntries::ParallelEntries(ArchiveHandle* handle, AfterFailure afterFailure,
                                 EntryWorkers& workers)
    : handle_(handle), afterFailure_(afterFailure) {
    UseWorkers(&workers);
}

void ParallelEntries::UseWorkers(EntryWorkers* workers) {
    if (CheckArchiveHandle(handle_) == ArchiveOk) {
        writer_ = handle_->writer.get();
        if (workers != nullptr && workers->threads() >= 2) {
            workers_ = workers;
        }
    }
    if (!workers_) {
        ownWorkers_.reset();
    }
    window_ = WindowFor(workers_ ? workers_->threads() : 1);
}

ParallelEntries::~ParallelEntries() {
    GiveUpTheRest();
}

EntryDone ParallelEntries::Teller(Done done) {
    return [this, done = std::move(done)](const EntryOutcome& outcome) {
        if (done) {
            done(outcome);
        }
        if (outcome.result == ArchiveOk) {
            return true;
        }
        if (firstFailure_ == ArchiveOk) {
            firstFailure_ = outcome.result;
        }
        stopped_ = afterFailure_ == AfterFailure::Stop;
        return !stopped_;
    };
}

void ParallelEntries::Noted(bool mayBeWritten) {
    failureAhead_ = failureAhead_ || (!mayBeWritten && afterFailure_ == AfterFailure::Stop);
}

bool ParallelEntries::Add(EntryName name, SourcePath source, Done done) {
    if (!Going()) {
        return false;
    }
    if (!writer_) {
        // Told at once: there is no archive to write anything to.
        Teller(std::move(done))({CheckArchiveHandle(handle_), 0});
        Noted(false);
        return Going();
    }
    if (!workers_) {
        Noted(writer_->Add(name, source, Teller(std::move(done))));
        return Going();
    }
    auto job = std::make_shared<EntryJob>(HeaderNameOf(name.text()), source.text(), held_);
    if (job->name().units.empty()) {
        // Refused by the writer before it asks for the source: nothing to prepare.
        job->PublishOpened(ArchiveFileError);
    } else {
        workers_->Submit(job, writer_->files());
    }
    return Queue({std::move(job), {}, std::move(done)});
}

bool ParallelEntries::Refuse(const EntryOutcome& outcome, Done done) {
    if (!Going()) {
        return false;
    }
    if (!writer_ || !workers_) {
        if (writer_) {
            writer_->Refuse(outcome, Teller(std::move(done)));
        } else {
            Teller(std::move(done))(outcome);
        }
        Noted(false);
        return Going();
    }
    // Every entry before it may still be written; none after it, when the first failure ends the
    // run.
    Noted(false);
    Queue({nullptr, outcome, std::move(done)});
    return Going();
}

bool ParallelEntries::Queue(Pending pending) {
    pending_.push_back(std::move(pending));
    // Entries already prepared are written at once; beyond the window the oldest is waited for.
    while (
        !stopped_ && !pending_.empty() &&
        (pending_.size() > window_ || !pending_.front().job || pending_.front().job->Finished())) {
        WriteOldest();
    }
    if (stopped_) {
        GiveUpTheRest();
    }
    return Going();
}

ArchiveResult ParallelEntries::Finish() {
    while (!stopped_ && !pending_.empty()) {
        WriteOldest();
    }
    GiveUpTheRest();
    if (writer_) {
        writer_->Flush();
    }
    return firstFailure_;
}

void ParallelEntries::WriteOldest() {
    Pending oldest = std::move(pending_.front());
    pending_.pop_front();
    if (!oldest.job) {
        writer_->Refuse(oldest.refusal, Teller(std::move(oldest.done)));
        return;
    }
    bool mayBeWritten = false;
    {
        const GivenUp givenUp(*oldest.job);
        mayBeWritten =
            writer_->AddPrepared(oldest.job->name(), *oldest.job, Teller(std::move(oldest.done)));
    }
    if (!mayBeWritten && afterFailure_ == AfterFailure::Stop) {
        // The entries behind a failing one are never written when the failure ends the run.
        Noted(false);
        GiveUpTheRest();
    }
}

void ParallelEntries::GiveUpTheRest() {
    for (Pending& entry : pending_) {
        if (entry.job) {
            entry.job->Abandon();
        }
    }
    pending_.clear();
    if (workers_) {
        workers_->Drain();
        workers_ = nullptr;
    }
    ownWorkers_.reset();
}

} // namespace zip
