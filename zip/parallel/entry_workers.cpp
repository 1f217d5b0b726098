#include "zip/parallel/entry_workers.h"

#include <chrono>
#include <new>
#include <system_error>
#include <thread>

#include "zip/entry_data.h"

namespace zip {
namespace {

// Opens the job's source and hands its data to the job, as the writer would write it.
void Prepare(EntryJob& job, platform::FileSystem& files, EntryDataProducer& producer) {
    if (!job.Wanted()) {
        job.PublishOpened(ArchiveFileError);
        return;
    }
    const ArchiveResult opened = OpenEntrySource(job.source(), files, job.sourcePath());
    job.PublishOpened(opened);
    if (opened != ArchiveOk) {
        return;
    }
    const EntryDataEnd end = producer.Produce(job.source(), job.name().method, job);
    CloseEntrySource(job.source());
    job.Finish(end);
}

// The ordinal of the job the thread prepares: the entry a loan it asks for is made for.
thread_local std::uint64_t tJobOrdinal = 0;

// Small logs take a thread a few dozen microseconds each, and the writer hands the jobs in one by
// one: if it had to wake a sleeping thread for each, waking would be most of its work. So a
// thread out of work watches for the next job for a while before it sleeps, one at a time (the
// others sleep), and the writer wakes a thread only when none watches and none is on its way; a
// thread that takes a job wakes the next in its place. The waking is left to the threads that
// have work, beside the writer.
constexpr std::chrono::microseconds kWatchForWork{500};

} // namespace

EntryWorkers::EntryWorkers(unsigned threads) {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        try {
            std::lock_guard<std::mutex> lock(mutex_);
            threads_.emplace_back([this] { Work(); });
            ++started_;
        } catch (const std::system_error&) {
            break;
        }
    }
}

EntryWorkers::~EntryWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        handedIn_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void EntryWorkers::Submit(std::shared_ptr<EntryJob> job, platform::FileSystem& files) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job->WhileWaiting(this, nextOrdinal_);
        queue_.push_back({std::move(job), &files, nextOrdinal_++});
        handedIn_.fetch_add(1, std::memory_order_release);
        wake = OneToWake(false);
    }
    if (wake) {
        wake_.notify_one();
    }
}

bool EntryWorkers::OneToWake(bool keepOneLooking) {
    const std::size_t looking = watching_ + wakesOnTheWay_;
    const bool wanted = queue_.size() > looking || (keepOneLooking && looking == 0);
    if (!wanted || sleeping_ <= wakesOnTheWay_) {
        return false;
    }
    ++wakesOnTheWay_;
    return true;
}

void EntryWorkers::Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.clear();
    idle_.wait(lock, [&] { return busy_ == 0; });
}

unsigned EntryWorkers::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<unsigned>(started_);
}

void* EntryWorkers::Lend(unsigned most, deflate::WorkFn work, void* context) {
    Demand* demand = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        demands_.push_back({tJobOrdinal, work, context, most, 0});
        demand = &demands_.back();
        handedIn_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    return demand;
}

void EntryWorkers::Withdraw(void* token) {
    auto* demand = static_cast<Demand*>(token);
    std::unique_lock<std::mutex> lock(mutex_);
    demand->wanted = 0;
    served_.wait(lock, [&] { return demand->running == 0; });
    demands_.remove_if([&](const Demand& d) { return &d == demand; });
}

bool EntryWorkers::RunOneBefore(std::uint64_t ordinal) {
    std::unique_lock<std::mutex> lock(mutex_);
    Demand* demand = WantedBefore(ordinal);
    if (demand == nullptr) {
        return false;
    }
    Serve(*demand, lock);
    return true;
}

EntryWorkers::Demand* EntryWorkers::WantedBefore(std::uint64_t ordinal) {
    for (Demand& demand : demands_) {
        if (demand.wanted != 0 && demand.ordinal < ordinal) {
            return &demand;
        }
    }
    return nullptr;
}

void EntryWorkers::Serve(Demand& demand, std::unique_lock<std::mutex>& lock) {
    --demand.wanted;
    ++demand.running;
    lock.unlock();
    demand.work(demand.context);
    lock.lock();
    --demand.running;
    served_.notify_all();
}

bool EntryWorkers::WorkReady() {
    return stopping_ || !queue_.empty() || WantedBefore(kAnyOrdinal) != nullptr;
}

void EntryWorkers::WaitForWork(std::unique_lock<std::mutex>& lock) {
    bool watched = false;
    while (!WorkReady()) {
        if (!watched && watching_ == 0) {
            watched = true;
            ++watching_;
            const std::uint64_t seen = handedIn_.load(std::memory_order_relaxed);
            lock.unlock();
            const auto until = std::chrono::steady_clock::now() + kWatchForWork;
            while (handedIn_.load(std::memory_order_acquire) == seen &&
                   std::chrono::steady_clock::now() < until) {
                std::this_thread::yield(); // to any thread that has work on this core
            }
            lock.lock();
            --watching_;
            continue;
        }
        ++sleeping_;
        wake_.wait(lock);
        --sleeping_;
        if (wakesOnTheWay_ != 0) {
            --wakesOnTheWay_;
        }
        watched = false;
    }
}

void EntryWorkers::Work() {
    EntryDataProducer producer(this);
    for (;;) {
        Task task;
        bool wake = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            WaitForWork(lock);
            // Lent work comes first, even while the pool stops: the entry that lent it waits for
            // its runs, and every job in the queue was handed in after that entry.
            if (Demand* demand = WantedBefore(kAnyOrdinal)) {
                ++busy_;
                Serve(*demand, lock);
                --busy_;
                idle_.notify_all();
                continue;
            }
            if (stopping_) {
                return;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
            wake = OneToWake(true);
        }
        if (wake) {
            wake_.notify_one();
        }
        tJobOrdinal = task.ordinal;
        try {
            Prepare(*task.job, *task.files, producer);
        } catch (const std::bad_alloc&) {
            // An entry that found no memory fails rather than the process; the writer must never
            // wait for a job that will not end.
            task.job->FailPreparation();
        }
        // The job is let go before the thread counts as idle: a drained pool holds nothing.
        task = {};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
        }
        idle_.notify_all();
    }
}

} // namespace zip
