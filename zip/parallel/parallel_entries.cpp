#include "zip/parallel/parallel_entries.h"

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

} // namespace

std::size_t ParallelEntries::HeldBytesLimit(unsigned threads) {
    // One entry more than the window is on its way while the oldest is written; each holds what
    // waits for the writer and the one piece the writer is writing.
    return (WindowFor(threads) + 1) * (kJobOutputLimit + kMaxPieceBytes);
}

ParallelEntries::ParallelEntries(ArchiveHandle* handle, AfterFailure afterFailure, unsigned threads)
    : handle_(handle), afterFailure_(afterFailure) {
    // Without a usable archive every entry is refused before its source is opened; nothing is
    // worth a thread then.
    if (CheckArchiveHandle(handle) == ArchiveOk && threads > 1) {
        workers_ = std::make_unique<EntryWorkers>(handle->writer->files(), threads);
        if (workers_->threads() < 2) {
            workers_.reset();
        }
    }
    window_ = WindowFor(workers_ ? workers_->threads() : 1);
}

ParallelEntries::~ParallelEntries() {
    GiveUpTheRest();
}

bool ParallelEntries::Add(std::u16string_view entryName, std::u16string_view sourcePath,
                          Done done) {
    if (stopped_ || failureAhead_) {
        return false;
    }
    // Without threads, or without an archive to write to, one entry at a time as it comes.
    if (!workers_) {
        return ReportNow(done, OutcomeOf(AddArchiveEntry(handle_, entryName, sourcePath)));
    }
    auto job = std::make_shared<EntryJob>(HeaderNameOf(entryName), sourcePath, held_);
    if (job->name().units.empty()) {
        // Refused by the writer before it asks for the source: nothing to prepare.
        job->PublishOpened(ArchiveFileError);
    } else {
        workers_->Submit(job);
    }
    return Queue({std::move(job), ArchiveOk, std::move(done)});
}

bool ParallelEntries::Refuse(ArchiveResult result, Done done) {
    if (stopped_ || failureAhead_) {
        return false;
    }
    if (!workers_) {
        return ReportNow(done, {result, 0});
    }
    failureAhead_ = afterFailure_ == AfterFailure::Stop;
    return Queue({nullptr, result, std::move(done)}) && !failureAhead_;
}

bool ParallelEntries::Queue(Pending pending) {
    pending_.push_back(std::move(pending));
    // Entries already prepared are written at once; beyond the window the oldest is waited for.
    while (!pending_.empty() && (pending_.size() > window_ || !pending_.front().job ||
                                 pending_.front().job->Finished())) {
        if (!WriteOldest()) {
            stopped_ = true;
            GiveUpTheRest();
            return false;
        }
    }
    return true;
}

ArchiveResult ParallelEntries::Finish() {
    while (!stopped_ && !pending_.empty()) {
        if (!WriteOldest()) {
            stopped_ = true;
        }
    }
    GiveUpTheRest();
    return firstFailure_;
}

bool ParallelEntries::WriteOldest() {
    Pending oldest = std::move(pending_.front());
    pending_.pop_front();
    if (!oldest.job) {
        return Report(oldest.done, {oldest.refusal, 0});
    }
    const ArchiveResult result = AddPreparedArchiveEntry(handle_, oldest.job->name(), *oldest.job);
    oldest.job->Abandon();
    return Report(oldest.done, OutcomeOf(result));
}

EntryOutcome ParallelEntries::OutcomeOf(ArchiveResult result) const {
    return {result, result == ArchiveOk ? 0 : ArchiveSystemError(handle_)};
}

bool ParallelEntries::ReportNow(const Done& done, const EntryOutcome& outcome) {
    stopped_ = !Report(done, outcome);
    return !stopped_;
}

bool ParallelEntries::Report(const Done& done, const EntryOutcome& outcome) {
    if (done) {
        done(outcome);
    }
    if (outcome.result == ArchiveOk) {
        return true;
    }
    if (firstFailure_ == ArchiveOk) {
        firstFailure_ = outcome.result;
    }
    return afterFailure_ == AfterFailure::GoOn;
}

void ParallelEntries::GiveUpTheRest() {
    for (Pending& entry : pending_) {
        if (entry.job) {
            entry.job->Abandon();
        }
    }
    pending_.clear();
    workers_.reset();
}

} // namespace zip
