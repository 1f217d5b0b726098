// The archive reaches the file in large writes, and an entry is told how it ended once its bytes
// did. A write that comes up short in the middle of many entries must fail exactly the one that
// held the failing byte; the entries after it are written again behind the ones before, or, for a
// collection that stops at its first failure, dropped without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text.h"
#include "tests/support/faulty_files.h"
#include "tests/zip/archive_test_util.h"
#include "zip/archive.h"
#include "zip/archive_output.h"
#include "zip/archive_writer.h"

namespace {

using ziptest::ExpectedEntries;
using ziptest::Source;

// Sixty small logs that hardly compress, about 3 KiB each in the archive.
std::vector<Source> SmallLogs() {
    std::vector<Source> sources;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "small" + std::to_string(i) + ".erl";
        sources.push_back({name, name, ziptest::RandomBytes(testdata::Seed(700 + i), 3000)});
    }
    return sources;
}

struct Told {
    std::vector<zip::EntryOutcome> outcomes; // in the order told
    std::vector<std::size_t> entries;        // which entry each was
};

// Every entry added one after the other with a callback, then the rest written out.
Told AddAll(zip::ArchiveWriter& writer, const std::vector<Source>& sources,
            const std::vector<std::u16string>& paths, bool stopAtFailure) {
    Told told;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        writer.Add(zip::EntryName(platform::FromUtf8(sources[i].entryName)),
                   zip::SourcePath(paths[i]),
                   [&told, i, stopAtFailure](const zip::EntryOutcome& outcome) {
                       told.outcomes.push_back(outcome);
                       told.entries.push_back(i);
                       return !stopAtFailure || outcome.result == zip::ArchiveOk;
                   });
    }
    writer.Flush();
    return told;
}

TEST(LargeWrites, SmallLogsReachTheFileInLargeWritesWithoutMovingBack) {
    const std::vector<Source> sources = SmallLogs();
    const auto paths = ziptest::WriteSources("large-writes", sources);
    const std::u16string archivePath = ziptest::ReaderArchivePath("large_writes");
    testsupport::FaultyFiles files;
    zip::ArchiveWriter writer(files);
    ASSERT_EQ(writer.Open(archivePath), zip::ArchiveOk);
    const Told told = AddAll(writer, sources, paths, false);
    ASSERT_EQ(writer.Close(), zip::ArchiveOk);

    ASSERT_EQ(told.outcomes.size(), sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(told.entries[i], i);
        EXPECT_EQ(told.outcomes[i].result, zip::ArchiveOk);
    }
    // Every write carries a write's worth, but the one with the last entries, which are all told
    // before the archive is closed, and the one with the central directory.
    const auto& writes = files.writeLog();
    ASSERT_GE(writes.size(), 3u);
    for (std::size_t i = 0; i + 2 < writes.size(); ++i) {
        EXPECT_GE(writes[i].count, zip::ArchiveOutput::kWriteSize) << "write " << i;
    }
    // Every header was filled in before it went out: no move back, no second write of it.
    EXPECT_EQ(files.seeks(), 0);
    EXPECT_EQ(files.bytesOffered(), ziptest::ReadFileBytes(archivePath).size());

    ExpectedEntries expected;
    for (const Source& source : sources) {
        expected.emplace_back(source.entryName, source.data);
    }
    ziptest::ReadBackAndCompare(archivePath, expected);
    ziptest::ExpectForReaders(archivePath, expected);
}

// The failing byte is tried at the first, the middle and the last byte of entries that lie in
// the middle of one large write, for a collection that goes on and one that stops.
TEST(LargeWrites, AShortWriteFailsTheEntryThatHeldTheFailingByte) {
    const std::vector<Source> sources = SmallLogs();
    const auto paths = ziptest::WriteSources("large-writes-failing", sources);

    // Where each entry lies in the archive, from a clean run.
    std::vector<std::uint32_t> starts;
    std::uint32_t directoryStart = 0;
    {
        testsupport::FaultyFiles clean;
        zip::ArchiveWriter writer(clean);
        ASSERT_EQ(
            writer.Open(ziptest::Join(ziptest::ScratchDir("large-writes-failing"), "clean.zip")),
            zip::ArchiveOk);
        AddAll(writer, sources, paths, false);
        for (const zip::ArchiveEntry& entry : writer.entries()) {
            starts.push_back(entry.localHeaderOffset);
        }
        directoryStart = writer.written();
        ASSERT_EQ(writer.Close(), zip::ArchiveOk);
    }
    starts.push_back(directoryStart);

    for (const std::size_t owner : {std::size_t{5}, std::size_t{23}, std::size_t{41}}) {
        const std::uint32_t first = starts[owner];
        const std::uint32_t last = starts[owner + 1] - 1;
        for (const std::uint32_t at : {first, (first + last) / 2, last}) {
            for (const bool stop : {false, true}) {
                const std::string name =
                    "short_in_large_write_" + std::to_string(at) + (stop ? "_stop" : "_go_on");
                SCOPED_TRACE(name);
                testsupport::Faults faults;
                faults.shortWriteOnceAt = at;
                testsupport::FaultyFiles files(faults);
                const std::u16string archivePath = ziptest::ReaderArchivePath(name);
                zip::ArchiveWriter writer(files);
                ASSERT_EQ(writer.Open(archivePath), zip::ArchiveOk);
                const Told told = AddAll(writer, sources, paths, stop);
                ASSERT_EQ(writer.Close(), zip::ArchiveOk);

                // Told in order; a stopping collection hears of nothing after the failure.
                ASSERT_EQ(told.outcomes.size(), stop ? owner + 1 : sources.size());
                ExpectedEntries expected;
                for (std::size_t i = 0; i < told.outcomes.size(); ++i) {
                    EXPECT_EQ(told.entries[i], i);
                    EXPECT_EQ(told.outcomes[i].result,
                              i == owner ? zip::ArchiveWriteError : zip::ArchiveOk)
                        << "entry " << i;
                    if (i != owner) {
                        expected.emplace_back(sources[i].entryName, sources[i].data);
                    }
                }
                ziptest::ReadBackAndCompare(archivePath, expected);
                ziptest::ExpectForReaders(archivePath, expected);
            }
        }
    }
}

} // namespace
