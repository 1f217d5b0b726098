#include "zip/parallel/entry_workers.h"

#include <new>
#include <system_error>

#include "zip/parallel/entry_preparation.h"

namespace zip {

EntryWorkers::EntryWorkers(platform::FileSystem& files, unsigned threads) : files_(files) {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

EntryWorkers::~EntryWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void EntryWorkers::Submit(std::shared_ptr<EntryJob> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void EntryWorkers::Work() {
    PreparationTools tools;
    for (;;) {
        std::shared_ptr<EntryJob> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            PrepareEntry(*job, files_, tools);
        } catch (const std::bad_alloc&) {
            // A piece that found no memory fails the entry rather than the process; the writer
            // must never wait for a job that will not end.
            job->FailPreparation();
        }
    }
}

} // namespace zip
