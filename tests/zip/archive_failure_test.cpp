// What the archive keeps when something fails: the failing entry is left out, everything else
// stays readable, and the result code says what happened.
#include <gtest/gtest.h>
#include <set>

#include "platform/text/text.h"
#include "tests/support/faulty_files.h"
#include "tests/zip/archive_test_util.h"
#include "zip/archive.h"
#include "zip/archive_writer.h"

namespace {

using testsupport::Bytes;
using ziptest::ExpectedEntries;
using ziptest::Source;

// Local headers follow one another without gaps, from offset 0 up to the central directory.
void ExpectEntriesBackToBack(const testsupport::ReadArchive& a) {
    std::uint32_t offset = 0;
    for (const auto& e : a.entries) {
        EXPECT_EQ(e.central.localHeaderOffset, offset) << e.central.name;
        offset += 30 + e.local.nameLength + e.local.extraLength + e.central.compressedSize;
    }
    EXPECT_EQ(a.end.directoryOffset, offset);
}

struct Outcome {
    std::vector<zip::ArchiveResult> adds;
    zip::ArchiveResult close = zip::ArchiveOk;
    std::vector<std::uint64_t> bytesAfter; // bytes written once each operation ended
};

Outcome WriteArchive(const std::u16string& archivePath, const std::vector<Source>& sources,
                     const std::vector<std::u16string>& paths, testsupport::FaultyFiles& files) {
    Outcome out;
    zip::ArchiveHandle* handle = zip::CreateArchive(archivePath, files);
    EXPECT_NE(handle, nullptr);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        out.adds.push_back(
            zip::AddArchiveEntry(handle, zip::EntryName(platform::FromUtf8(sources[i].entryName)),
                                 zip::SourcePath(paths[i])));
        out.bytesAfter.push_back(files.bytesWritten());
    }
    out.close = zip::CloseArchive(handle);
    out.bytesAfter.push_back(files.bytesWritten());
    return out;
}

ExpectedEntries Succeeded(const std::vector<Source>& sources, const Outcome& outcome) {
    ExpectedEntries expected;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (outcome.adds[i] == zip::ArchiveOk) {
            expected.emplace_back(sources[i].entryName, sources[i].data);
        }
    }
    return expected;
}

TEST(ArchiveFailure, SourceThatCannotBeOpenedWritesNothing) {
    const std::vector<Source> sources = {{"a.erl", "a.erl", ziptest::LogText(40, 3000)},
                                         {"b.erl", "b.erl", ziptest::LogText(41, 3000)}};
    const auto paths = ziptest::WriteSources("unopenable", sources);
    const std::u16string missing = ziptest::Join(ziptest::ScratchDir("unopenable"), "gone.erl");
    const std::u16string archivePath = ziptest::ReaderArchivePath("unopenable");

    zip::ArchiveWriter writer;
    ASSERT_EQ(writer.Open(archivePath), zip::ArchiveOk);
    ASSERT_EQ(writer.Add(zip::EntryName(u"a.erl"), zip::SourcePath(paths[0])), zip::ArchiveOk);
    const std::uint32_t before = writer.written();
    EXPECT_EQ(writer.Add(zip::EntryName(u"gone.erl"), zip::SourcePath(missing)),
              zip::ArchiveFileError);
    EXPECT_EQ(writer.Add(zip::EntryName(u"folder.erl"),
                         zip::SourcePath(ziptest::ScratchDir("unopenable"))),
              zip::ArchiveFileError);
    EXPECT_EQ(writer.written(), before);
    ASSERT_EQ(writer.Add(zip::EntryName(u"b.erl"), zip::SourcePath(paths[1])), zip::ArchiveOk);
    ASSERT_EQ(writer.entries().size(), 2u);
    EXPECT_EQ(writer.entries()[1].localHeaderOffset, before);
    EXPECT_EQ(writer.Close(), zip::ArchiveOk);

    const ExpectedEntries expected = {{"a.erl", sources[0].data}, {"b.erl", sources[1].data}};
    ziptest::ExpectForReaders(archivePath, expected);
    ExpectEntriesBackToBack(ziptest::ReadBackAndCompare(archivePath, expected));
}

TEST(ArchiveFailure, EmptyNameIsRefusedBeforeAnythingHappens) {
    testsupport::FaultyFiles files;
    zip::ArchiveWriter writer(files);
    ASSERT_EQ(writer.Open(ziptest::Join(ziptest::ScratchDir("noname"), "noname.zip")),
              zip::ArchiveOk);
    EXPECT_EQ(writer.Add(zip::EntryName(u""), zip::SourcePath(u"whatever")),
              zip::ArchiveBadArgument);
    // A name is read up to its terminator, as from a fixed buffer.
    EXPECT_EQ(
        writer.Add(zip::EntryName(std::u16string_view(u"\0abc", 4)), zip::SourcePath(u"whatever")),
        zip::ArchiveBadArgument);
    EXPECT_EQ(files.opened(), 0);
    EXPECT_EQ(writer.written(), 0u);
    EXPECT_EQ(writer.Close(), zip::ArchiveOk);
}

TEST(ArchiveFailure, AddAfterCloseIsRefused) {
    const auto paths = ziptest::WriteSources("afterclose", {{"a.erl", "a.erl", Bytes(10, 'a')}});
    zip::ArchiveWriter writer;
    ASSERT_EQ(writer.Open(ziptest::Join(ziptest::ScratchDir("afterclose"), "a.zip")),
              zip::ArchiveOk);
    EXPECT_EQ(writer.Close(), zip::ArchiveOk);
    EXPECT_EQ(writer.Add(zip::EntryName(u"a.erl"), zip::SourcePath(paths[0])), zip::ArchiveClosed);
    EXPECT_EQ(writer.Close(), zip::ArchiveOk);
}

// One write comes up short at a chosen byte; every write call's first, second and last byte
// is tried. Exactly the operation that owned that byte fails, and when the archive's end was
// written the archive holds every other entry, back to back.
TEST(ArchiveFailure, ShortWriteAtEveryWriteCallBoundary) {
    const std::vector<Source> sources = {
        {"first.erl", "first.erl", ziptest::LogText(50, 40000)},
        {"second.zip", "second.zip", ziptest::RandomBytes(testdata::Seed(51), 20000)},
        {"third.erl", "third.erl", ziptest::RandomBytes(testdata::Seed(52), 70000)},
        {"fourth.erl", "fourth.erl", ziptest::LogText(53, 500)},
    };
    const auto paths = ziptest::WriteSources("shortwrite", sources);
    const std::u16string scratch = ziptest::ScratchDir("shortwrite");

    testsupport::FaultyFiles clean;
    const Outcome reference =
        WriteArchive(ziptest::Join(scratch, "clean.zip"), sources, paths, clean);
    for (zip::ArchiveResult r : reference.adds) {
        ASSERT_EQ(r, zip::ArchiveOk);
    }
    ASSERT_EQ(reference.close, zip::ArchiveOk);

    std::set<std::uint64_t> positions;
    for (const auto& call : clean.writeLog()) {
        positions.insert(call.firstByte);
        positions.insert(call.firstByte + 1);
        positions.insert(call.firstByte + call.count - 1);
    }
    int archives = 0;
    for (std::uint64_t at : positions) {
        SCOPED_TRACE("short write at byte " + std::to_string(at));
        std::size_t owner = 0;
        while (reference.bytesAfter[owner] <= at) {
            ++owner;
        }
        testsupport::Faults faults;
        faults.shortWriteOnceAt = at;
        testsupport::FaultyFiles files(faults);
        const std::string name = "short_at_" + std::to_string(at);
        const std::u16string archivePath = ziptest::ReaderArchivePath(name);
        const Outcome outcome = WriteArchive(archivePath, sources, paths, files);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            EXPECT_EQ(outcome.adds[i], i == owner ? zip::ArchiveWriteError : zip::ArchiveOk)
                << sources[i].entryName;
        }
        if (owner < sources.size()) {
            EXPECT_EQ(outcome.close, zip::ArchiveOk);
            const ExpectedEntries expected = Succeeded(sources, outcome);
            ziptest::ExpectForReaders(archivePath, expected);
            ExpectEntriesBackToBack(ziptest::ReadBackAndCompare(archivePath, expected));
            ++archives;
        } else {
            // The central directory or the end record came up short: the close says so.
            EXPECT_EQ(outcome.close, zip::ArchiveWriteError);
            ziptest::RemoveFile(archivePath);
            ziptest::RemoveFile(archivePath + u".json");
        }
    }
    EXPECT_GT(archives, 10);
}

struct FullDiskCase {
    const char* name;
    const char* bigName;          // stored or compressed
    std::uint64_t roomAfterFirst; // bytes the disk takes beyond the first entry
    zip::ArchiveResult third;
    zip::ArchiveResult close;
};

// The disk fills during the big entry. Going back to where it began frees the room the
// central directory needs; when even that is too little, the close reports it.
TEST(ArchiveFailure, DiskFillingDuringAnEntry) {
    const FullDiskCase cases[] = {
        {"full_compressed", "big.erl", 20000, zip::ArchiveOk, zip::ArchiveOk},
        {"full_stored", "big.gz", 20000, zip::ArchiveOk, zip::ArchiveOk},
        {"full_no_room_for_third", "big.erl", 100, zip::ArchiveWriteError, zip::ArchiveOk},
        {"full_no_room_for_directory", "big.erl", 50, zip::ArchiveWriteError,
         zip::ArchiveWriteError},
    };
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Source> sources = {
            {"a.erl", "a.erl", ziptest::LogText(60, 2000)},
            {c.bigName, c.bigName, ziptest::RandomBytes(testdata::Seed(61), 300000)},
            {"c.erl", "c.erl", ziptest::LogText(62, 2000)},
        };
        const auto paths = ziptest::WriteSources("diskfull", sources);
        const std::u16string archivePath = ziptest::ReaderArchivePath(c.name);

        testsupport::Faults faults;
        testsupport::FaultyFiles files(faults);
        zip::ArchiveWriter writer(files);
        ASSERT_EQ(writer.Open(archivePath), zip::ArchiveOk);
        ASSERT_EQ(writer.Add(zip::EntryName(u"a.erl"), zip::SourcePath(paths[0])), zip::ArchiveOk);
        files.faults().writeCapacity = writer.written() + c.roomAfterFirst;
        EXPECT_EQ(
            writer.Add(zip::EntryName(platform::FromUtf8(c.bigName)), zip::SourcePath(paths[1])),
            zip::ArchiveWriteError);
        EXPECT_EQ(writer.Add(zip::EntryName(u"c.erl"), zip::SourcePath(paths[2])), c.third);
        EXPECT_EQ(writer.Close(), c.close);
        if (c.close != zip::ArchiveOk) {
            ziptest::RemoveFile(archivePath);
            ziptest::RemoveFile(archivePath + u".json");
            continue;
        }
        ExpectedEntries expected = {{"a.erl", sources[0].data}};
        if (c.third == zip::ArchiveOk) {
            expected.emplace_back("c.erl", sources[2].data);
        }
        ziptest::ExpectForReaders(archivePath, expected);
        const auto archive = ziptest::ReadBackAndCompare(archivePath, expected);
        ExpectEntriesBackToBack(archive);
        // The file ends at the end record: nothing of the failed entry is left behind it.
        EXPECT_EQ(ziptest::ReadFileBytes(archivePath).size(), writer.written());
    }
}

// A close whose central directory or end record does not reach the disk says why, as a failing
// add does, and only the close's own reason: an add that failed before it is no reason for it.
TEST(ArchiveFailure, CloseThatFailsGivesItsOwnSystemReason) {
    constexpr std::uint32_t kDiskFull = 0x2A;
    struct CloseCase {
        const char* name;
        std::uint64_t roomForTheEnd; // bytes the disk takes beyond the entry
        zip::ArchiveResult close;
        std::uint32_t reason;
    };
    const CloseCase cases[] = {
        {"room for the whole end", 1000, zip::ArchiveOk, 0},
        {"no room for the central directory", 20, zip::ArchiveWriteError, kDiskFull},
        {"no room for the end record", 66, zip::ArchiveWriteError, kDiskFull},
    };
    const std::vector<Source> sources = {{"a.erl", "a.erl", ziptest::LogText(63, 2000)}};
    const auto paths = ziptest::WriteSources("closefail", sources);
    const std::u16string missing = ziptest::Join(ziptest::ScratchDir("closefail"), "gone.erl");
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Faults faults;
        faults.writeFailureReason = kDiskFull;
        testsupport::FaultyFiles files(faults);
        const std::u16string archivePath =
            ziptest::Join(ziptest::ScratchDir("closefail"), std::string(c.name) + ".zip");
        zip::ArchiveHandle* handle = zip::CreateArchive(archivePath, files);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(zip::AddArchiveEntry(handle, zip::EntryName(u"a.erl"), zip::SourcePath(paths[0])),
                  zip::ArchiveOk);
        ASSERT_EQ(
            zip::AddArchiveEntry(handle, zip::EntryName(u"gone.erl"), zip::SourcePath(missing)),
            zip::ArchiveFileError);
        ASSERT_NE(zip::ArchiveSystemError(handle), 0u);
        handle->writer->Flush();
        files.faults().writeCapacity = handle->writer->written() + c.roomForTheEnd;
        std::uint32_t reason = 0xFFFFFFFF;
        EXPECT_EQ(zip::CloseArchive(handle, &reason), c.close);
        EXPECT_EQ(reason, c.reason);
    }
    std::uint32_t reason = 0xFFFFFFFF;
    EXPECT_EQ(zip::CloseArchive(nullptr, &reason), zip::ArchiveBadArgument);
    EXPECT_EQ(reason, 0u);
}

// A read failing half way fails the entry: a log cut short must never be recorded as if it were
// whole. The entry is rolled back like any failed one, and the archive keeps the entries before
// and after it.
TEST(ArchiveFailure, ReadFailingHalfWayFailsTheEntry) {
    const Bytes data = ziptest::LogText(70, 200000);
    const Bytes small = ziptest::LogText(71, 1000);
    const std::vector<Source> sources = {{"before.erl", "before.erl", small},
                                         {"cut.erl", "cut.erl", data},
                                         {"cut.zip", "cut.zip", data},
                                         {"after.erl", "after.erl", small}};
    const auto paths = ziptest::WriteSources("readfail", sources);
    const std::u16string archivePath = ziptest::ReaderArchivePath("read_fails_half_way");
    testsupport::Faults faults;
    faults.readFailsAt = 100000;
    testsupport::FaultyFiles files(faults);
    zip::ArchiveHandle* handle = zip::CreateArchive(archivePath, files);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(
        zip::AddArchiveEntry(handle, zip::EntryName(u"before.erl"), zip::SourcePath(paths[0])),
        zip::ArchiveOk);
    EXPECT_EQ(zip::AddArchiveEntry(handle, zip::EntryName(u"cut.erl"), zip::SourcePath(paths[1])),
              zip::ArchiveFileError);
    EXPECT_EQ(zip::AddArchiveEntry(handle, zip::EntryName(u"cut.zip"), zip::SourcePath(paths[2])),
              zip::ArchiveFileError);
    EXPECT_EQ(zip::AddArchiveEntry(handle, zip::EntryName(u"after.erl"), zip::SourcePath(paths[3])),
              zip::ArchiveOk);
    EXPECT_EQ(zip::CloseArchive(handle), zip::ArchiveOk);

    const ExpectedEntries expected = {{"before.erl", small}, {"after.erl", small}};
    ziptest::ExpectForReaders(archivePath, expected);
    const auto archive = ziptest::ReadBackAndCompare(archivePath, expected);
    ExpectEntriesBackToBack(archive);
}

} // namespace
