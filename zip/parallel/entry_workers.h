#pragma once
// Threads that prepare entry jobs, in the order they were handed in, each with its own
// compressor. A pool serves one collection at a time and may serve many one after the other:
// Drain ends a collection's use of it. Destroying the pool waits for its threads; jobs not yet
// begun are dropped, so the owner abandons whatever it no longer wants before either.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/files/file.h"
#include "zip/parallel/entry_job.h"

namespace zip {

class EntryWorkers {
public:
    explicit EntryWorkers(unsigned threads);
    ~EntryWorkers();
    EntryWorkers(const EntryWorkers&) = delete;
    EntryWorkers& operator=(const EntryWorkers&) = delete;

    // The job's source is opened through `files`, which must outlive the job's preparation.
    void Submit(std::shared_ptr<EntryJob> job, platform::FileSystem& files);
    // Drops the jobs not yet begun and waits for those begun to end: afterwards no thread holds a
    // job, and nothing of the collection that submitted them is touched any more.
    void Drain();
    // Threads actually running: fewer than asked for when the system would not start more.
    std::size_t threads() const { return threads_.size(); }

private:
    struct Task {
        std::shared_ptr<EntryJob> job;
        platform::FileSystem* files = nullptr;
    };

    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Task> queue_;
    std::size_t busy_ = 0; // threads preparing a job
    // The threads that a large entry may borrow: as many more as the pool has, so that one large
    // entry alone uses every core the collection has.
    HelperThreads helpers_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace zip
