// Entries compressed on several threads must leave exactly what AddArchiveEntry leaves when it is
// called for each entry in turn: the same archive bytes, the same result and system reason for
// every entry, the same failure at the same entry and the same writes to the file. That serial
// run is the judge.
#include "zip/parallel/parallel_entries.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/system_error.h"
#include "platform/text/text.h"
#include "tests/support/faulty_files.h"
#include "tests/support/holding_files.h"
#include "tests/support/serial_judge.h"
#include "tests/zip/archive_test_util.h"
#include "zip/archive.h"
#include "zip/parallel/compression_threads.h"
#include "zip/parallel/entry_job.h"

namespace {

using testsupport::Bytes;
using ziptest::Source;
using Policy = zip::ParallelEntries::AfterFailure;

// How a collection refuses a file no path can name.
const zip::EntryOutcome kRefusal{zip::ArchiveFileError, platform::kPathTooLong};

// The first run that reads a new source changes its access time, which the entry records: every
// run gets the same times so that only what the runs do differs.
testsupport::Faults StableTimes() {
    testsupport::Faults faults;
    faults.sourceInfo = platform::FileInfo{platform::kFileAttributeArchive, 131000000000000000u,
                                           132000000000000000u, 133000000000000000u};
    return faults;
}

struct Collection {
    // Writes the sources' files into the scratch folder of that name.
    Collection(std::string folderName, std::vector<Source> files)
        : folder(std::move(folderName)), sources(std::move(files)),
          paths(ziptest::WriteSources(folder, sources)) {}

    std::string folder;
    std::vector<Source> sources;
    std::vector<std::u16string> paths;
    testsupport::Faults faults = StableTimes();
    bool archiveUncreatable = false;
    std::optional<zip::ArchiveLimits> limits; // the writer's own when none
    // The entry the collection itself refuses (a file no path names) before the writer sees it.
    std::optional<std::size_t> refused;
};

struct Outcome {
    // One per entry tried, in order; a failure carries the archive's system reason right after it.
    std::vector<zip::EntryOutcome> entries;
    zip::ArchiveResult added = zip::ArchiveOk;
    zip::ArchiveResult closed = zip::ArchiveOk;
    Bytes archive;
    std::vector<testsupport::FaultyFiles::WriteCall> writes;
    std::size_t peakHeldBytes = 0;
};

std::u16string ArchivePath(const Collection& collection, const std::string& name) {
    if (collection.archiveUncreatable) {
        return ziptest::Join(ziptest::ScratchDir(collection.folder), "no-such-folder/" + name);
    }
    return ziptest::Join(ziptest::ScratchDir(collection.folder), name);
}

zip::ArchiveHandle* CreateArchiveOf(const Collection& collection, const std::u16string& path,
                                    platform::FileSystem& files) {
    if (!collection.limits) {
        return zip::CreateArchive(path, files);
    }
    auto writer = std::make_unique<zip::ArchiveWriter>(files, *collection.limits);
    if (writer->Open(path) != zip::ArchiveOk) {
        return nullptr;
    }
    auto* handle = new zip::ArchiveHandle;
    handle->writer = std::move(writer);
    return handle;
}

void Finish(Outcome& out, zip::ArchiveHandle* handle, const std::u16string& path,
            const testsupport::FaultyFiles& files) {
    out.closed = zip::CloseArchive(handle);
    out.writes = files.writeLog();
    if (handle != nullptr) {
        out.archive = ziptest::ReadFileBytes(path);
    }
}

std::u16string EntryName(const Collection& collection, std::size_t i) {
    return platform::FromUtf8(collection.sources[i].entryName);
}

// The judge, over the collection's files.
Outcome Serial(const Collection& collection, Policy policy) {
    testsupport::FaultyFiles files(collection.faults);
    const std::u16string path = ArchivePath(collection, "serial.zip");
    zip::ArchiveHandle* handle = CreateArchiveOf(collection, path, files);
    std::vector<std::u16string> names;
    std::vector<testsupport::SerialEntry> entries;
    for (std::size_t i = 0; i < collection.sources.size(); ++i) {
        names.push_back(EntryName(collection, i));
    }
    for (std::size_t i = 0; i < collection.sources.size(); ++i) {
        entries.push_back({names[i], collection.paths[i], std::nullopt});
        if (collection.refused == i) {
            entries.back().refusal = kRefusal;
        }
    }
    testsupport::SerialRun run = testsupport::AddSerially(handle, entries, policy);
    Outcome out;
    out.entries = std::move(run.told);
    out.added = run.firstFailure;
    Finish(out, handle, path, files);
    return out;
}

// The archive AddArchiveEntry writes when it is called for each entry in turn.
testsupport::Bytes EntryByEntry(const Collection& collection) {
    testsupport::FaultyFiles files(collection.faults);
    const std::u16string path = ArchivePath(collection, "one-by-one.zip");
    zip::ArchiveHandle* handle = zip::CreateArchive(path, files);
    for (std::size_t i = 0; i < collection.sources.size(); ++i) {
        EXPECT_EQ(zip::AddArchiveEntry(handle, zip::EntryName(EntryName(collection, i)),
                                       zip::SourcePath(collection.paths[i])),
                  zip::ArchiveOk);
    }
    EXPECT_EQ(zip::CloseArchive(handle), zip::ArchiveOk);
    return ziptest::ReadFileBytes(path);
}

// On `threads` of its own, or on the threads of `pool` when one is given.
Outcome Parallel(const Collection& collection, Policy policy, unsigned threads,
                 zip::EntryWorkers* pool = nullptr) {
    testsupport::FaultyFiles files(collection.faults);
    const std::u16string path = ArchivePath(collection, "parallel.zip");
    zip::ArchiveHandle* handle = CreateArchiveOf(collection, path, files);
    Outcome out;
    {
        const auto entries = pool != nullptr
                                 ? std::make_unique<zip::ParallelEntries>(handle, policy, *pool)
                                 : std::make_unique<zip::ParallelEntries>(handle, policy, threads);
        for (std::size_t i = 0; i < collection.sources.size(); ++i) {
            auto done = [&out](const zip::EntryOutcome& outcome) {
                out.entries.push_back(outcome);
            };
            const bool goOn = collection.refused == i
                                  ? entries->Refuse(kRefusal, done)
                                  : entries->Add(zip::EntryName(EntryName(collection, i)),
                                                 zip::SourcePath(collection.paths[i]), done);
            if (!goOn) {
                break;
            }
        }
        out.added = entries->Finish();
        out.peakHeldBytes = entries->peakHeldBytes();
    }
    Finish(out, handle, path, files);
    return out;
}

void ExpectSameOutcome(const Outcome& parallel, const Outcome& serial, const std::string& what) {
    ASSERT_EQ(parallel.entries.size(), serial.entries.size()) << what;
    for (std::size_t i = 0; i < serial.entries.size(); ++i) {
        EXPECT_EQ(parallel.entries[i].result, serial.entries[i].result) << what << " entry " << i;
        EXPECT_EQ(parallel.entries[i].systemError, serial.entries[i].systemError)
            << what << " entry " << i;
    }
    EXPECT_EQ(parallel.added, serial.added) << what;
    EXPECT_EQ(parallel.closed, serial.closed) << what;
    EXPECT_TRUE(parallel.archive == serial.archive) << what << ": the archives differ";
    ASSERT_EQ(parallel.writes.size(), serial.writes.size()) << what;
    for (std::size_t i = 0; i < serial.writes.size(); ++i) {
        ASSERT_EQ(parallel.writes[i].firstByte, serial.writes[i].firstByte)
            << what << " write " << i;
        ASSERT_EQ(parallel.writes[i].count, serial.writes[i].count) << what << " write " << i;
    }
}

Source Log(const std::string& name, std::uint32_t seed, std::size_t size) {
    return {name, name, ziptest::LogText(seed, size)};
}

Source Noise(const std::string& name, std::uint32_t seed, std::size_t size) {
    return {name, name, ziptest::RandomBytes(testdata::Seed(seed), size)};
}

// Small logs of all sizes, an empty one, one stored by its name, and entries whose output is
// far beyond what one entry may hold back, so that they stream while later ones wait.
std::vector<Source> MixedCollection(std::uint32_t seed) {
    std::vector<Source> sources;
    for (int i = 0; i < 24; ++i) {
        sources.push_back(Log("small" + std::to_string(i) + ".erl", seed + i, (i * 2477) % 20000));
    }
    sources.insert(sources.begin() + 3, Noise("noise.erl", seed + 100, 300 * 1024));
    sources.insert(sources.begin() + 7, Noise("kept.zip", seed + 101, 200 * 1024));
    sources.insert(sources.begin() + 12, Log("large.erl", seed + 102, 800 * 1024));
    sources.insert(sources.begin() + 20, Log("empty.erl", seed, 0));
    return sources;
}

std::vector<Source> ManyTinyLogs(std::uint32_t seed) {
    std::vector<Source> sources;
    for (int i = 0; i < 300; ++i) {
        sources.push_back(Log("tiny" + std::to_string(i) + ".erl", seed + i, (i * 37) % 400));
    }
    return sources;
}

// Large entries only, each beyond what an entry may hold back, with empty ones between them.
std::vector<Source> LargeLogs(std::uint32_t seed) {
    std::vector<Source> sources;
    for (int i = 0; i < 4; ++i) {
        sources.push_back(
            Log("big" + std::to_string(i) + ".erl", seed + i, (600 + 300 * i) * 1024));
        sources.push_back(Log("nothing" + std::to_string(i) + ".erl", seed, 0));
    }
    sources.push_back(Noise("big.zip", seed + 9, 700 * 1024));
    return sources;
}

std::vector<Source> EmptyLogs(std::uint32_t seed) {
    std::vector<Source> sources;
    for (int i = 0; i < 20; ++i) {
        sources.push_back(Log("empty" + std::to_string(i) + ".erl", seed, 0));
    }
    return sources;
}

// A large stored entry between two logs.
Collection StoredBetweenLogs(std::uint32_t seed) {
    return Collection("parallel-stored",
                      {Log("before.erl", seed, 3000), Noise("bulk.gz", seed + 1, 700 * 1024),
                       Log("after.erl", seed + 2, 3000)});
}

constexpr unsigned kThreadCounts[] = {1, 2, 3, 8};

TEST(ParallelEntries, ArchiveIsByteForByteTheSerialOne) {
    const std::uint32_t seed = 4242;
    struct Case {
        std::string name;
        std::vector<Source> sources;
    };
    const Case cases[] = {{"mixed", MixedCollection(seed)},
                          {"tiny", ManyTinyLogs(seed)},
                          {"large", LargeLogs(seed)},
                          {"empty", EmptyLogs(seed)},
                          {"none", {}}};
    for (const Case& c : cases) {
        const Collection collection("parallel-" + c.name, c.sources);
        const Outcome serial = Serial(collection, Policy::Stop);
        ASSERT_EQ(serial.added, zip::ArchiveOk);
        ASSERT_EQ(serial.entries.size(), c.sources.size());
        // Writing in large pieces changes the calls, never the bytes.
        EXPECT_TRUE(serial.archive == EntryByEntry(collection)) << c.name;
        for (unsigned threads : kThreadCounts) {
            const std::string what =
                c.name + ", " + std::to_string(threads) + " threads, seed " + std::to_string(seed);
            const Outcome parallel = Parallel(collection, Policy::Stop, threads);
            ExpectSameOutcome(parallel, serial, what);
            EXPECT_LE(parallel.peakHeldBytes, zip::ParallelEntries::HeldBytesLimit(threads))
                << what;
        }
    }
}

TEST(ParallelEntries, IndependentReadersFindEveryEntry) {
    const Collection collection("parallel-readers", MixedCollection(77));
    testsupport::FaultyFiles files;
    const std::u16string path = ziptest::ReaderArchivePath("parallel-mixed");
    zip::ArchiveHandle* handle = zip::CreateArchive(path, files);
    zip::ParallelEntries entries(handle, Policy::Stop, 3);
    ziptest::ExpectedEntries expected;
    for (std::size_t i = 0; i < collection.sources.size(); ++i) {
        ASSERT_TRUE(entries.Add(zip::EntryName(EntryName(collection, i)),
                                zip::SourcePath(collection.paths[i])));
        expected.emplace_back(collection.sources[i].entryName, collection.sources[i].data);
    }
    ASSERT_EQ(entries.Finish(), zip::ArchiveOk);
    ASSERT_EQ(zip::CloseArchive(handle), zip::ArchiveOk);
    ziptest::ReadBackAndCompare(path, expected);
    ziptest::ExpectForReaders(path, expected);
}

// A failure at entry k ends a stopping run as the serial run ends: the results and system
// reasons up to k, the archive holding the entries before k, nothing written of any entry after
// it. A run that goes on tries every entry as the serial one does.
TEST(ParallelEntries, FailureAtAnEntryEndsTheRunAsTheSerialRunEnds) {
    const std::uint32_t seed = 1214;
    const Collection base("parallel-faults", MixedCollection(seed));
    const std::uint64_t size = Serial(base, Policy::Stop).archive.size();
    const std::size_t k = 9;

    struct Case {
        std::string name;
        std::function<void(Collection&)> apply;
        zip::ArchiveResult firstFailure; // of the serial run, so that each case fails as meant
        bool withReason;                 // the serial run names the system's reason
    };
    const Case cases[] = {
        {"source missing",
         [&](Collection& s) {
             s.paths[k] = ziptest::Join(ziptest::ScratchDir(s.folder), "gone.erl");
         },
         zip::ArchiveFileError, true},
        {"source is a folder", [&](Collection& s) { s.paths[k] = ziptest::ScratchDir(s.folder); },
         zip::ArchiveFileError, true},
        {"file refused before the writer", [&](Collection& s) { s.refused = k; },
         zip::ArchiveFileError, true},
        {"entry name empty", [&](Collection& s) { s.sources[k].entryName = ""; },
         zip::ArchiveBadArgument, false},
        {"source information unreadable", [](Collection& s) { s.faults.infoFails = true; },
         zip::ArchiveFileError, false},
        {"one short write inside the large entry",
         [&](Collection& s) { s.faults.shortWriteOnceAt = size / 2; }, zip::ArchiveWriteError,
         false},
        {"one short write near the end",
         [&](Collection& s) { s.faults.shortWriteOnceAt = size - 3000; }, zip::ArchiveWriteError,
         false},
        {"disk full part way", [&](Collection& s) { s.faults.writeCapacity = size * 3 / 5; },
         zip::ArchiveWriteError, false},
        {"reads failing part way into every source",
         [](Collection& s) {
             s.faults.readFailsAt = 5000;
             s.faults.readFailureHasReason = true;
         },
         zip::ArchiveFileError, true},
        {"reads failing deep inside the large entry",
         [](Collection& s) {
             s.faults.readFailsAt = 500 * 1024;
             s.faults.readFailureHasReason = true;
         },
         zip::ArchiveFileError, true},
        // The writer reads no further once its output fails: whether the entry failed to read or
        // to write depends on which came first in its stream.
        {"a short write and failing reads in the same entries",
         [&](Collection& s) {
             s.faults.readFailsAt = 290 * 1024;
             s.faults.readFailureHasReason = true;
             s.faults.shortWriteOnceAt = size / 4;
         },
         zip::ArchiveWriteError, false},
        // A stored entry hands on its data as it reads it, so the order of the two faults in its
        // stream is plain.
        {"a full disk before a failed read in the same entry",
         [&](Collection& s) {
             s = StoredBetweenLogs(seed);
             s.faults.readFailsAt = 600 * 1024;
             s.faults.readFailureHasReason = true;
             s.faults.writeCapacity = 100 * 1024;
         },
         zip::ArchiveWriteError, false},
        {"a full disk after a failed read in the same entry",
         [&](Collection& s) {
             s = StoredBetweenLogs(seed);
             s.faults.readFailsAt = 150 * 1024;
             s.faults.readFailureHasReason = true;
             s.faults.writeCapacity = 200 * 1024;
         },
         zip::ArchiveFileError, true},
        {"archive not created", [](Collection& s) { s.archiveUncreatable = true; },
         zip::ArchiveBadArgument, false},
        // A file past the source limit whose data runs out of the archive's room first: one thread
        // stops reading it there, while a worker has read it whole ahead of the writer; the
        // entry's reason must not depend on how far its reading went.
        {"a file past the source limit that meets the archive's limit first",
         [&](Collection& s) {
             s = Collection("parallel-limits", {Log("before.erl", seed, 3000),
                                                Noise("past.gz", seed + 1, 100 * 1024)});
             zip::ArchiveLimits limits;
             limits.maxArchiveSize = 20 * 1024;
             limits.maxSourceSize = 60 * 1024;
             s.limits = limits;
         },
         zip::ArchiveWriteError, true},
        // Stored and compressed entries alike fail and are rolled back; a stored one once came out
        // of a worker cut short and recorded as whole.
        {"memory running out part way into every source",
         [](Collection& s) { s.faults.readRunsOutOfMemoryAt = 3000; }, zip::ArchiveWriteError,
         false},
        {"memory running out deep inside the stored entry",
         [](Collection& s) { s.faults.readRunsOutOfMemoryAt = 100 * 1024; }, zip::ArchiveWriteError,
         false},
    };
    for (const Case& c : cases) {
        Collection collection = base;
        c.apply(collection);
        for (Policy policy : {Policy::Stop, Policy::GoOn}) {
            const Outcome serial = Serial(collection, policy);
            ASSERT_EQ(serial.added, c.firstFailure) << c.name;
            if (policy == Policy::Stop) {
                ASSERT_FALSE(serial.entries.empty()) << c.name;
                EXPECT_EQ(serial.entries.back().systemError != 0, c.withReason) << c.name;
            }
            for (unsigned threads : kThreadCounts) {
                const std::string what = c.name + (policy == Policy::Stop ? ", stop" : ", go on") +
                                         ", " + std::to_string(threads) + " threads, seed " +
                                         std::to_string(seed);
                ExpectSameOutcome(Parallel(collection, policy, threads), serial, what);
            }
        }
    }
}

// One pool of threads kept for collection after collection, as a program that collects again and
// again may keep it: each collection is written as on threads of its own, and one that stopped at
// its first failure, with entries still on their way, leaves nothing running into the next one
// (whose files are others: a worker still on an old job would read the freed ones).
TEST(ParallelEntries, APoolKeptForCollectionAfterCollectionWritesEachAsItsOwn) {
    const std::uint32_t seed = 515;
    Collection failing("parallel-pool-failing", MixedCollection(seed));
    failing.paths[5] = ziptest::Join(ziptest::ScratchDir(failing.folder), "gone.erl");
    const Collection mixed("parallel-pool-mixed", MixedCollection(seed + 1));
    const Collection large("parallel-pool-large", LargeLogs(seed + 2));
    const Collection tiny("parallel-pool-tiny", ManyTinyLogs(seed + 3));
    struct Run {
        const Collection* collection;
        Policy policy;
    };
    const Run runs[] = {{&failing, Policy::Stop}, {&mixed, Policy::Stop},
                        {&failing, Policy::GoOn}, {&large, Policy::Stop},
                        {&failing, Policy::Stop}, {&tiny, Policy::GoOn}};
    for (const unsigned threads : {2u, 8u}) {
        zip::EntryWorkers pool(threads);
        for (std::size_t i = 0; i < std::size(runs); ++i) {
            const Run& run = runs[i];
            const std::string what = run.collection->folder + ", run " + std::to_string(i) +
                                     " on a pool of " + std::to_string(threads);
            const Outcome serial = Serial(*run.collection, run.policy);
            ExpectSameOutcome(Parallel(*run.collection, run.policy, threads, &pool), serial, what);
        }
    }
}

// The writer hands the jobs in one by one and wakes a sleeping thread only when more jobs wait than
// threads look for them, and a thread that takes a job wakes another in its place: jobs handed in
// faster than one thread takes them must still reach every thread. Here each thread holds its job
// until all are held, and every thread of the kept pool has gone to sleep before the first job.
TEST(ParallelEntries, JobsHandedInAtOnceReachEveryThread) {
    for (const unsigned threads : {2u, 4u, 8u}) {
        zip::EntryWorkers pool(threads);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<Source> sources;
        for (unsigned i = 0; i < threads; ++i) {
            sources.push_back(Log("held" + std::to_string(i) + ".erl", 70 + i, 2000));
        }
        const Collection collection("parallel-every-thread-" + std::to_string(threads), sources);
        testsupport::HoldingFiles files(u".erl");
        zip::ArchiveHandle* handle = zip::CreateArchive(ArchivePath(collection, "held.zip"), files);
        ASSERT_NE(handle, nullptr);
        {
            zip::ParallelEntries entries(handle, Policy::Stop, pool);
            for (std::size_t i = 0; i < collection.sources.size(); ++i) {
                ASSERT_TRUE(entries.Add(zip::EntryName(EntryName(collection, i)),
                                        zip::SourcePath(collection.paths[i])));
            }
            EXPECT_TRUE(files.WaitUntilHolding(static_cast<int>(threads), std::chrono::seconds(20)))
                << "fewer than " << threads << " threads took the jobs";
            for (unsigned i = 0; i < threads; ++i) {
                files.Release();
            }
            EXPECT_EQ(entries.Finish(), zip::ArchiveOk);
        }
        EXPECT_EQ(zip::CloseArchive(handle), zip::ArchiveOk);
    }
}

// A collection on a kept pool that ends while a worker is still busy with one of its entries ends
// only once that worker has let go: the files, the jobs and the counts of the collection go with
// it, and the worker would otherwise go on using them.
TEST(ParallelEntries, ACollectionOnAKeptPoolEndsOnlyOnceItsWorkersLetGo) {
    const Collection collection("parallel-pool-held", {Log("held.erl", 61, 5000)});
    testsupport::HoldingFiles files(collection.paths[0]);
    zip::ArchiveHandle* handle = zip::CreateArchive(ArchivePath(collection, "held.zip"), files);
    ASSERT_NE(handle, nullptr);
    zip::EntryWorkers pool(2);
    std::atomic<bool> released{false};
    std::thread releaser;
    {
        zip::ParallelEntries entries(handle, Policy::Stop, pool);
        ASSERT_TRUE(entries.Add(zip::EntryName(u"held.erl"), zip::SourcePath(collection.paths[0])));
        files.WaitUntilHolding();
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            released = true;
            files.Release();
        });
        // Given up without Finish, as when the writer's thread leaves by an exception.
    }
    EXPECT_TRUE(released.load()) << "the collection ended while a worker still opened its source";
    releaser.join();
    EXPECT_EQ(zip::CloseArchive(handle), zip::ArchiveOk);
}

// A log large enough to be compressed on the threads the pool lends it reads ahead of its
// stream; failures inside it must still end the entry and the run as one thread would: a failed
// read counts only once one thread would have made that read, and never after the output failed.
TEST(ParallelEntries, FailureInsideALogSharedByThreadsEndsTheRunAsTheSerialRunEnds) {
    const std::uint32_t seed = 2727;
    const Collection base("parallel-shared",
                          {Log("before.erl", seed, 4000), Log("shared.erl", seed + 1, 2600 * 1024),
                           Log("after.erl", seed + 2, 4000)});
    const std::uint64_t size = Serial(base, Policy::Stop).archive.size();
    struct Case {
        std::string name;
        std::function<void(Collection&)> apply;
        zip::ArchiveResult firstFailure;
    };
    const Case cases[] = {
        {"nothing", [](Collection&) {}, zip::ArchiveOk},
        {"reads failing deep inside",
         [](Collection& s) {
             s.faults.readFailsAt = 1900 * 1024;
             s.faults.readFailureHasReason = true;
         },
         zip::ArchiveFileError},
        {"memory running out inside",
         [](Collection& s) { s.faults.readRunsOutOfMemoryAt = 1300 * 1024; },
         zip::ArchiveWriteError},
        {"one short write inside", [&](Collection& s) { s.faults.shortWriteOnceAt = size / 2; },
         zip::ArchiveWriteError},
        {"a short write before the stream reaches a failing read",
         [&](Collection& s) {
             s.faults.readFailsAt = 2000 * 1024;
             s.faults.readFailureHasReason = true;
             s.faults.shortWriteOnceAt = size / 5;
         },
         zip::ArchiveWriteError},
        {"a failing read before the stream reaches a short write",
         [&](Collection& s) {
             s.faults.readFailsAt = 1200 * 1024;
             s.faults.readFailureHasReason = true;
             s.faults.shortWriteOnceAt = size * 3 / 4;
         },
         zip::ArchiveFileError},
    };
    for (const Case& c : cases) {
        Collection collection = base;
        c.apply(collection);
        const Outcome serial = Serial(collection, Policy::Stop);
        ASSERT_EQ(serial.added, c.firstFailure) << c.name;
        for (unsigned threads : {2u, 8u}) {
            ExpectSameOutcome(Parallel(collection, Policy::Stop, threads), serial,
                              c.name + ", " + std::to_string(threads) + " threads");
        }
    }
}

// However the writer's thread leaves a run, by an exception from an entry's callback or from the
// writer itself while workers wait for room in the jobs it holds, every job is given up and every
// thread joined: the run ends instead of waiting for ever, and the archive can still be finished
// with the entries told written.
TEST(ParallelEntries, AnExceptionOnTheWritersThreadLeavesNoThreadWaiting) {
    const std::uint32_t seed = 31;
    // Every log's output is beyond what one job may hold back, so the workers wait for room.
    std::vector<Source> sources;
    for (int i = 0; i < 6; ++i) {
        sources.push_back(Noise("noise" + std::to_string(i) + ".erl", seed + i, 400 * 1024));
    }
    const Collection base("parallel-exception", sources);
    struct Case {
        std::string name;
        std::optional<std::size_t> callbackThrowsAt; // the entry whose callback throws
        std::optional<std::uint64_t> writeThrowsAt;
    };
    // The first entry is told as the second begins, and the first write goes out while the first
    // entry's data still comes: both throw while a worker still has data for the writer.
    const Case cases[] = {{"a callback throws", 0, std::nullopt},
                          {"a write of the archive throws", std::nullopt, 100 * 1024}};
    for (const Case& c : cases) {
        for (unsigned threads : {2u, 8u}) {
            const std::string what =
                c.name + ", " + std::to_string(threads) + " threads, seed " + std::to_string(seed);
            Collection collection = base;
            collection.faults.writeThrowsOnceAt = c.writeThrowsAt;
            testsupport::FaultyFiles files(collection.faults);
            const std::u16string path = ArchivePath(collection, "exception.zip");
            zip::ArchiveHandle* handle = zip::CreateArchive(path, files);
            ASSERT_NE(handle, nullptr) << what;
            ziptest::ExpectedEntries written;
            bool thrown = false;
            try {
                zip::ParallelEntries entries(handle, Policy::GoOn, threads);
                for (std::size_t i = 0; i < collection.sources.size(); ++i) {
                    entries.Add(zip::EntryName(EntryName(collection, i)),
                                zip::SourcePath(collection.paths[i]),
                                [&, i](const zip::EntryOutcome& outcome) {
                                    if (outcome.result == zip::ArchiveOk) {
                                        written.emplace_back(collection.sources[i].entryName,
                                                             collection.sources[i].data);
                                    }
                                    if (c.callbackThrowsAt == i) {
                                        throw std::runtime_error("callback");
                                    }
                                });
                }
                entries.Finish();
            } catch (const std::exception&) {
                thrown = true;
            }
            EXPECT_TRUE(thrown) << what;
            ASSERT_EQ(zip::CloseArchive(handle), zip::ArchiveOk) << what;
            ziptest::ReadBackAndCompare(path, written);
        }
    }
}

// A large log streams: while the writer waits for a log that is slow to compress, the threads
// behind it may not pile up the output of the large, fast entries that follow.
TEST(ParallelEntries, OutputHeldBackStaysBoundedWhateverTheSizes) {
    const std::uint32_t seed = 99;
    std::vector<Source> sources = {Log("slow.erl", seed, 3 * 1024 * 1024)};
    for (int i = 0; i < 3; ++i) {
        sources.push_back(Noise("fast" + std::to_string(i) + ".zip", seed + i, 6 * 1024 * 1024));
    }
    const Collection collection("parallel-bounded", sources);
    const Outcome serial = Serial(collection, Policy::Stop);
    ASSERT_EQ(serial.added, zip::ArchiveOk);
    for (unsigned threads : {2u, 4u}) {
        const std::string what = std::to_string(threads) + " threads, seed " + std::to_string(seed);
        const Outcome parallel = Parallel(collection, Policy::Stop, threads);
        ExpectSameOutcome(parallel, serial, what);
        EXPECT_GT(parallel.peakHeldBytes, 0u) << what;
        EXPECT_LE(parallel.peakHeldBytes, zip::ParallelEntries::HeldBytesLimit(threads)) << what;
    }
}

// Threads of this process, where the system lists them (/proc/self/task); 0 where it does not.
std::size_t ThreadsAlive() {
    std::error_code error;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return error ? 0 : count;
}

// The threads alive just before `run` (the watcher's own among them) and the most while it runs,
// sampled every millisecond.
struct ThreadCounts {
    std::size_t before = 0;
    std::size_t peak = 0;
};
ThreadCounts CountThreadsDuring(const std::function<void()>& run) {
    std::atomic<bool> done{false};
    std::atomic<std::size_t> before{0};
    std::atomic<std::size_t> peak{0};
    std::thread watcher([&] {
        before = ThreadsAlive();
        while (!done) {
            peak = std::max(peak.load(), ThreadsAlive());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    while (before == 0) {
        std::this_thread::yield();
    }
    run();
    done = true;
    watcher.join();
    return {before, peak};
}

// The thread count is the whole budget: a large log among small ones borrows only threads idle at
// that moment, from the collection's own pool, and starts none of its own.
TEST(ParallelEntries, AMixedCollectionRunsNoMoreThreadsThanItsCount) {
    if (ThreadsAlive() == 0) {
        GTEST_SKIP() << "the system does not list a process's threads";
    }
    std::vector<Source> sources;
    for (int i = 0; i < 12; ++i) {
        sources.push_back(Log("small" + std::to_string(i) + ".erl", 70 + i, 200 * 1024));
        if (i == 3) {
            sources.push_back(Log("large.erl", 90, 6 * 1024 * 1024));
        }
    }
    const Collection collection("parallel-thread-budget", sources);
    const Outcome serial = Serial(collection, Policy::Stop);
    for (unsigned threads : {2u, 4u}) {
        const std::string what = std::to_string(threads) + " threads";
        Outcome parallel;
        const ThreadCounts counts =
            CountThreadsDuring([&] { parallel = Parallel(collection, Policy::Stop, threads); });
        ExpectSameOutcome(parallel, serial, what);
        EXPECT_LE(counts.peak, counts.before + threads) << what;
    }
}

// The held-bytes counter, judged by the bytes its sink received and the writer let go, counted
// here: a Take that stopped counting, or a piece the writer let go that stayed counted, shows.
TEST(ParallelEntries, HeldBytesAreWhatTheSinkReceivedLessWhatTheWriterLetGo) {
    zip::HeldBytes held;
    zip::EntryJob job(zip::HeaderNameOf(u"log.erl"), u"log.erl", held);
    const std::vector<std::uint8_t> piece(40000, 0x41);
    std::deque<std::size_t> waiting; // pieces the sink received, in order
    std::size_t inWriter = 0;        // the piece the writer holds
    std::size_t expectedPeak = 0;
    auto count = [&] {
        std::size_t now = inWriter;
        for (std::size_t n : waiting) {
            now += n;
        }
        expectedPeak = std::max(expectedPeak, now);
        EXPECT_EQ(held.peak(), expectedPeak);
    };
    auto take = [&](std::uint32_t n) {
        ASSERT_TRUE(job.Take(piece.data(), n));
        waiting.push_back(n);
        count();
    };
    auto next = [&] {
        zip::EntryPiece got;
        ASSERT_TRUE(job.NextPiece(&got));
        ASSERT_EQ(got.count, waiting.front());
        inWriter = waiting.front();
        waiting.pop_front();
        count();
    };
    take(40000);
    take(40000);
    take(40000);
    next(); // the first piece moves to the writer's hands: still held
    next(); // the first let go
    take(30000);
    take(20000);
    next();
    next();
    take(40000);
    take(40000);
    job.Abandon();
    EXPECT_FALSE(job.Take(piece.data(), 40000)); // dropped, never counted
    waiting.clear();
    inWriter = 0;
    count();
}

// A count the setting gives is taken up to the maximum, never cut to the machine; anything else
// falls back to the machine's cores and says so, naming the setting as it was written.
TEST(CompressionThreads, SettingTakesAnyCountToTheMaximumAndAnythingElseIsToldAndFallsBack) {
    struct Case {
        unsigned cores;
        const char* setting;
        unsigned expected;
        bool told;
    };
    const Case cases[] = {
        {0, nullptr, 1, false},   {1, nullptr, 1, false},       {2, nullptr, 2, false},
        {15, nullptr, 15, false}, {64, nullptr, 64, false},     {200, nullptr, 64, false},
        {2, "", 2, false},        {2, "1", 1, false},           {2, "15", 15, false},
        {16, "3", 3, false},      {4, "03", 3, false},          {2, "64", 64, false},
        {2, "0064", 64, false},   {15, "0", 15, true},          {15, "65", 15, true},
        {15, "100", 15, true},    {15, "two", 15, true},        {15, "2x", 15, true},
        {15, "-1", 15, true},     {15, " 1", 15, true},         {15, "1 ", 15, true},
        {15, "+4", 15, true},     {15, "4294967297", 15, true}, {0, "eight", 1, true},
    };
    for (const Case& c : cases) {
        const zip::ThreadChoice choice = zip::ChooseCompressionThreads(c.cores, c.setting);
        const std::string what =
            std::to_string(c.cores) + " cores, setting " + (c.setting ? c.setting : "(unset)");
        EXPECT_EQ(choice.threads, c.expected) << what;
        EXPECT_EQ(!choice.problem.empty(), c.told) << what;
        if (c.told) {
            EXPECT_NE(choice.problem.find(std::string("\"") + c.setting + "\""), std::string::npos)
                << choice.problem;
            EXPECT_NE(choice.problem.find("from 1 to 64"), std::string::npos) << choice.problem;
        }
    }
    EXPECT_EQ(zip::ChooseCompressionThreads(15, "x").problem,
              "KESTRO_THREADS=\"x\" is not a count of threads from 1 to 64; using 15 threads, the "
              "machine's cores");
    const unsigned here = zip::CompressionThreads();
    EXPECT_GE(here, 1u);
    EXPECT_LE(here, zip::kMaxCompressionThreads);
}

} // namespace
