/*
 * Runs CollectInto on a second thread and carries its lines, its end and any escaping exception
 * back to the caller of TakeLines. On the worker, QueueLog passes each line to Deliver, which
 * queues it under the mutex and may call the wake. TakeLines empties the queue and, once it sees
 * the end, joins the thread, which lets Start run again.
 */
#include "ui/background_collection.h"

#include <utility>

namespace ui {

class BackgroundCollection::QueueLog final : public LogSink {
public:
    explicit QueueLog(BackgroundCollection& owner) : owner_(owner) {}
    void AddLine(std::u16string_view line) override {
        const std::u16string copy(line);
        owner_.Deliver(&copy, false);
    }

private:
    BackgroundCollection& owner_;
};

BackgroundCollection::~BackgroundCollection() {
    Wait();
}

void BackgroundCollection::Start(const CollectRequest& request, const CollectorTexts& texts,
                                 Wake wake) {
    if (Running()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
        ended_ = false;
        wakePending_ = false;
        failure_ = nullptr;
    }
    // Set before the thread exists, because the worker reads wake_ without the lock.
    wake_ = std::move(wake);
    thread_ = std::thread([this, request, texts] { Run(request, texts); });
    running_ = true;
}

void BackgroundCollection::Run(const CollectRequest& request, const CollectorTexts& texts) {
    QueueLog log(*this);
    try {
        CollectInto(log, request, texts);
    } catch (...) {
        // Stored before the end is delivered, so whoever sees ended_ also finds the failure. An
        // exception leaving the thread function would terminate the program.
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = std::current_exception();
    }
    Deliver(nullptr, true);
}

// One wake at a time: a collection of thousands of files posts a handful of messages, not one per
// line, and the dialog's message queue cannot overflow and lose the end.
void BackgroundCollection::Deliver(const std::u16string* line, bool ended) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (line != nullptr) {
            lines_.push_back(*line);
        }
        ended_ = ended_ || ended;
        wake = !wakePending_;
        wakePending_ = true;
    }
    // Called after the lock is released, so a wake that leads straight to TakeLines doesn't block
    // on the mutex.
    if (wake && wake_) {
        wake_();
    }
}

bool BackgroundCollection::TakeLines(CListBox& log) {
    if (!Running()) {
        return false;
    }
    std::deque<std::u16string> taken;
    bool ended = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping keeps the lock short: the worker can go on queueing while the list box fills.
        // Clearing wakePending_ under the same lock means a line queued afterwards triggers a new
        // wake.
        taken.swap(lines_);
        ended = ended_;
        wakePending_ = false;
    }
    for (const std::u16string& line : taken) {
        AddLogLine(log, line);
    }
    if (!ended) {
        return false;
    }
    Wait();
    // Cleared before the rethrow, so a failed run doesn't block the next Start.
    running_ = false;
    std::exception_ptr failure;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failure = std::exchange(failure_, nullptr);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return true;
}

void BackgroundCollection::Wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace ui
