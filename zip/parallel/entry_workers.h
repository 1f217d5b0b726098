#pragma once
// Threads that prepare entry jobs, in the order they were handed in, each with its own
// compressor. A pool serves one collection at a time and may serve many one after the other:
// Drain ends a collection's use of it. Destroying the pool waits for its threads; jobs not yet
// begun are dropped, so the owner abandons whatever it no longer wants before either.
//
// The pool's threads are the collection's whole budget: a large entry's compression borrows the
// pool's own threads as they fall idle (IdleThreads) and starts none, so no more threads run than
// the pool has, whatever mix of entries a collection holds.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/files/file.h"
#include "zip/entry_data.h"
#include "zip/parallel/entry_job.h"

namespace zip {

class EntryWorkers final : public IdleThreads, public WaitingWork {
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

    // Lent work is done by the threads waiting for a job, before any job, and by the producers
    // that wait for room, for entries handed in before their own.
    unsigned Count() const override;
    void* Lend(unsigned most, deflate::WorkFn work, void* context) override;
    void Withdraw(void* token) override;
    bool RunOneBefore(std::uint64_t ordinal) override;

private:
    struct Task {
        std::shared_ptr<EntryJob> job;
        platform::FileSystem* files = nullptr;
        std::uint64_t ordinal = 0; // the order it was handed in
    };
    // Lent work asked for by the job of `ordinal`: `wanted` runs more, `running` under way.
    struct Demand {
        std::uint64_t ordinal;
        deflate::WorkFn work;
        void* context;
        unsigned wanted;
        unsigned running;
    };
    static constexpr std::uint64_t kAnyOrdinal = ~std::uint64_t{0};

    void Work();
    // Under the lock: whether a waiting thread has something to do.
    bool WorkReady();
    // Waits for work, `lock` held before and after (see kWatchForWork).
    void WaitForWork(std::unique_lock<std::mutex>& lock);
    // Under the lock, by the writer handing in a job or a thread taking one: whether to wake a
    // sleeping thread, as more jobs wait than threads look for them, or (`keepOneLooking`, for
    // a thread that took one) as none looks for the next. The caller wakes it once the lock is
    // let go, so that it does not wake only to wait for the lock.
    bool OneToWake(bool keepOneLooking);
    // Under the lock: the first demand of a job before `ordinal` that wants a run.
    Demand* WantedBefore(std::uint64_t ordinal);
    // Runs `demand`'s work once, the lock let go meanwhile.
    void Serve(Demand& demand, std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::condition_variable served_; // a run of lent work returned
    std::deque<Task> queue_;
    std::list<Demand> demands_;
    std::uint64_t nextOrdinal_ = 0;
    // Counts every job, loan and stop handed in, so that a thread watching for work needs no lock.
    std::atomic<std::uint64_t> handedIn_{0};
    std::size_t watching_ = 0;      // threads watching for work (looking for it)
    std::size_t sleeping_ = 0;      // threads asleep until woken
    std::size_t wakesOnTheWay_ = 0; // threads woken that have not run yet (looking, soon)
    std::size_t busy_ = 0;          // threads preparing a job or doing lent work
    std::size_t started_ = 0;       // threads started so far
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace zip
