#pragma once
// Threads that prepare entry jobs, in the order they were handed in, each with its own
// compressor. Destroying the pool waits for its threads; jobs not yet begun are dropped, so the
// owner abandons whatever it no longer wants before that.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "zip/parallel/entry_job.h"

namespace zip {

class EntryWorkers {
public:
    EntryWorkers(platform::FileSystem& files, unsigned threads);
    ~EntryWorkers();
    EntryWorkers(const EntryWorkers&) = delete;
    EntryWorkers& operator=(const EntryWorkers&) = delete;

    void Submit(std::shared_ptr<EntryJob> job);
    // Threads actually running: fewer than asked for when the system would not start more.
    std::size_t threads() const { return threads_.size(); }

private:
    void Work();

    platform::FileSystem& files_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<EntryJob>> queue_;
    // The threads that a large entry may borrow: as many more as the pool has, so that one large
    // entry alone uses every core the collection has.
    HelperThreads helpers_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace zip
