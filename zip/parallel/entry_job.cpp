#include "zip/parallel/entry_job.h"

#include <chrono>
#include <utility>

namespace zip {

void HeldBytes::Add(std::size_t count) {
    const std::size_t now = now_ += count;
    std::size_t peak = peak_.load();
    while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
    }
}

EntryJob::EntryJob(HeaderName name, std::u16string_view sourcePath, HeldBytes& held)
    : name_(std::move(name)), sourcePath_(sourcePath), held_(held) {}

// A producer that waits for room is an idle thread of the pool: it looks for lent work of an
// earlier entry every so often, and does it before it looks at the room again.
template <typename Room>
void EntryJob::WaitForRoom(std::unique_lock<std::mutex>& lock, const Room& room) {
    constexpr auto kLookForWork = std::chrono::milliseconds(2);
    if (waitingWork_ == nullptr) {
        changed_.wait(lock, room);
        return;
    }
    while (!changed_.wait_for(lock, kLookForWork, room)) {
        lock.unlock();
        waitingWork_->RunOneBefore(ordinal_);
        lock.lock();
    }
}

void EntryJob::PublishOpened(ArchiveResult result) {
    std::lock_guard<std::mutex> lock(mutex_);
    openKnown_ = true;
    openResult_ = result;
    // A source that did not open has no data to come. One that opened is of no use to the
    // writer yet: it is not woken for it.
    finished_ = result != ArchiveOk;
    if (finished_) {
        changed_.notify_all();
    }
}

bool EntryJob::Take(const std::uint8_t* bytes, std::uint32_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // One piece may always wait, however large: the writer needs it to go on.
    const auto room = [&] {
        return abandoned_ || waitingBytes_ == 0 || waitingBytes_ + count <= kJobOutputLimit;
    };
    if (!room()) {
        producerWaiting_ = true;
        changed_.notify_all();
        WaitForRoom(lock, room);
        producerWaiting_ = false;
    }
    if (abandoned_) {
        return false;
    }
    // Take runs on the reading side, as ReadFailed does.
    pieces_.push_back({std::vector<std::uint8_t>(bytes, bytes + count), readFailure_});
    waitingBytes_ += count;
    held_.Add(count);
    if (writerStreaming_) {
        changed_.notify_all();
    }
    return true;
}

void EntryJob::Finish(const EntryDataEnd& end) {
    std::lock_guard<std::mutex> lock(mutex_);
    end_ = end;
    finished_ = true;
    changed_.notify_all();
}

void EntryJob::FailPreparation() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!openKnown_) {
        openKnown_ = true;
        openResult_ = ArchiveFileError;
    }
    end_ = EntryDataEnd{};
    finished_ = true;
    changed_.notify_all();
}

bool EntryJob::Wanted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !abandoned_;
}

ArchiveResult EntryJob::WaitOpened() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waking the writer costs a switch of threads: it waits until the whole entry is ready, or
    // until the reading side waits for it, so that a small entry wakes it once.
    changed_.wait(lock, [&] { return finished_ || producerWaiting_; });
    writerStreaming_ = true;
    return openResult_;
}

bool EntryJob::NextPiece(EntryPiece* piece) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !pieces_.empty() || finished_; });
    if (pieces_.empty()) {
        return false;
    }
    // The piece moves from waiting to the writer's hands; the one it held is let go.
    held_.Remove(current_.bytes.size());
    current_ = std::move(pieces_.front());
    pieces_.pop_front();
    waitingBytes_ -= current_.bytes.size();
    if (producerWaiting_) {
        changed_.notify_all();
    }
    piece->bytes = current_.bytes.data();
    piece->count = static_cast<std::uint32_t>(current_.bytes.size());
    piece->readFailure = current_.readFailure;
    return true;
}

EntryDataEnd EntryJob::End() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return end_;
}

void EntryJob::Abandon() {
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
    held_.Remove(waitingBytes_ + current_.bytes.size());
    pieces_.clear();
    waitingBytes_ = 0;
    current_ = {};
    changed_.notify_all();
}

bool EntryJob::Finished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
}

} // namespace zip
