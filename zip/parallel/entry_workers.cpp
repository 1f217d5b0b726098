#include "zip/parallel/entry_workers.h"

#include <new>
#include <system_error>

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

} // namespace

EntryWorkers::EntryWorkers(unsigned threads) : helpers_(threads > 1 ? threads - 1 : 0) {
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

void EntryWorkers::Submit(std::shared_ptr<EntryJob> job, platform::FileSystem& files) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({std::move(job), &files});
    }
    wake_.notify_one();
}

void EntryWorkers::Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.clear();
    idle_.wait(lock, [&] { return busy_ == 0; });
}

void EntryWorkers::Work() {
    EntryDataProducer producer(&helpers_);
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
        }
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
