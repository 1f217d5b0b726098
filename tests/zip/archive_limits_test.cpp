// What a classic archive cannot hold: a 16-bit entry count, 32-bit sizes and offsets. Entries
// past those limits are refused instead of written with counts and offsets that wrapped, and
// the archive still closes valid with the entries before them. The archives and the sources of
// 4 GiB and more live in memory (zeros cost nothing there), so these tests need no disk.
//
// Every case runs twice: at small limits handed to the writer, where the edges are reached with
// a few kilobytes in every build, and at the format's own limits. The latter read and compress
// gigabytes; they run where a wrap would really show and the time is short enough (the native
// and the 32-bit build, KESTRO_FOUR_GIB_TESTS) and are skipped with a message elsewhere.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/system_error.h"
#include "platform/text/text.h"
#include "tests/support/memory_files.h"
#include "tests/zip/test_support.h"
#include "zip/archive_writer.h"

namespace {

using testsupport::Bytes;
using testsupport::Le16;
using testsupport::Le32;

#if KESTRO_FOUR_GIB_TESTS
constexpr bool kFourGiBTests = true;
#else
constexpr bool kFourGiBTests = false;
#endif
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;

std::uint32_t LocalRecord(std::size_t nameLength) {
    return static_cast<std::uint32_t>(30 + nameLength + 17);
}

std::uint32_t CentralRecord(std::size_t nameLength) {
    return static_cast<std::uint32_t>(46 + nameLength + 9);
}

// Hands a small in-memory archive to the Python readers as well.
void ExpectReadersAgree(const std::string& name, const Bytes& archive,
                        const ziptest::ExpectedEntries& expected) {
    const std::u16string path = ziptest::ReaderArchivePath(name);
    ziptest::WriteFileBytes(path, archive);
    ziptest::ExpectForReaders(path, expected);
}

// One set of limits; each test lowers only the limit it is about and leaves the others as they are.
struct LimitsCase {
    const char* name;
    std::size_t maxEntries;
    std::uint64_t maxArchiveSize;
    std::uint64_t maxSourceSize;
    bool gigabytes; // the sizes need gigabytes of data to reach
};

const zip::ArchiveLimits kFormat;
const LimitsCase kLimitsCases[] = {
    {"SmallLimits", 5, 40000, 5000, false},
    {"FormatLimits", kFormat.maxEntries, kFormat.maxArchiveSize, kFormat.maxSourceSize, true},
};

void PrintTo(const LimitsCase& c, std::ostream* os) {
    *os << c.name;
}

class ArchiveLimitsTest : public testing::TestWithParam<LimitsCase> {
protected:
    static bool GigabytesDisabled() { return GetParam().gigabytes && !kFourGiBTests; }
};

constexpr const char* kGigabytesDisabled =
    "the 4-GiB cases run in the native and the win32 build (KESTRO_FOUR_GIB_TESTS)";

// The end record's 16-bit count would wrap to 0 at the 65,536th entry, and readers would see an
// empty or broken archive.
TEST_P(ArchiveLimitsTest, EntryPastTheCountLimitIsRefusedInsteadOfWrappingTheCount) {
    zip::ArchiveLimits limits;
    limits.maxEntries = GetParam().maxEntries;
    const int count = static_cast<int>(limits.maxEntries);
    testsupport::MemoryFiles files;
    const Bytes data = {'x', 'y'};
    files.AddSource(u"tiny", data);
    const std::u16string archivePath = u"many.zip";
    zip::ArchiveWriter writer(files, limits);
    ASSERT_EQ(writer.Open(archivePath), zip::ArchiveOk);
    // Stored names: the limit is about the count, and storing keeps 65,535 entries fast.
    char name[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "e%05d.gz", i);
        const zip::ArchiveResult added =
            writer.Add(zip::EntryName(platform::FromUtf8(name)), zip::SourcePath(u"tiny"));
        if (added != zip::ArchiveOk) {
            FAIL() << "entry " << i << " gave " << zip::ArchiveResultName(added);
        }
    }
    const int opened = files.opened();
    const std::uint32_t written = writer.written();
    // Each refusal names the limit: without a reason it would read like a fault of the disk.
    EXPECT_EQ(writer.Add(zip::EntryName(u"one_too_many.gz"), zip::SourcePath(u"tiny")),
              zip::ArchiveWriteError);
    EXPECT_EQ(writer.systemError(), platform::kTooManyEntries);
    EXPECT_EQ(writer.Add(zip::EntryName(u"one_too_many.erl"), zip::SourcePath(u"tiny")),
              zip::ArchiveWriteError);
    EXPECT_EQ(writer.systemError(), platform::kTooManyEntries);
    // Refused before the source was opened or a byte was written.
    EXPECT_EQ(files.opened(), opened);
    EXPECT_EQ(writer.written(), written);
    EXPECT_EQ(files.Written(archivePath).highest(), written);
    EXPECT_EQ(writer.entries().size(), limits.maxEntries);
    EXPECT_EQ(writer.compressor(), nullptr);
    EXPECT_EQ(writer.Close(), zip::ArchiveOk);

    const testsupport::ReadArchive archive =
        testsupport::ParseArchive(files.Written(archivePath).All());
    EXPECT_EQ(archive.problem, "");
    EXPECT_EQ(archive.end.entriesHere, count);
    EXPECT_EQ(archive.end.entriesTotal, count);
    ASSERT_EQ(archive.entries.size(), limits.maxEntries);
    EXPECT_EQ(archive.entries.front().central.name, "e00000.gz");
    std::snprintf(name, sizeof name, "e%05d.gz", count - 1);
    EXPECT_EQ(archive.entries.back().central.name, name);
    EXPECT_EQ(archive.entries.back().data, data);
    EXPECT_EQ(archive.entries.back().central.crc, ziptest::ReferenceCrc32(data));
}

struct HugeSourceCase {
    std::string name;
    const char* entryName; // stored or compressed
    std::uint64_t size;
};

// Adds a small entry, the huge source, which must be refused, and another small entry, and
// checks that the archive holds the two small ones back to back.
void ExpectHugeSourceRefused(const zip::ArchiveLimits& limits, const HugeSourceCase& t) {
    const Bytes a = ziptest::LogText(90, 3000);
    const Bytes c = ziptest::LogText(91, 2000);
    testsupport::MemoryFiles files;
    files.AddSource(u"a", a);
    files.AddSource(u"huge", {}, t.size);
    files.AddSource(u"c", c);
    const std::u16string archivePath = u"huge.zip";
    zip::ArchiveWriter writer(files, limits);
    ASSERT_EQ(writer.Open(archivePath), zip::ArchiveOk);
    ASSERT_EQ(writer.Add(zip::EntryName(u"a.erl"), zip::SourcePath(u"a")), zip::ArchiveOk);
    const std::uint32_t before = writer.written();
    EXPECT_EQ(writer.Add(zip::EntryName(platform::FromUtf8(t.entryName)), zip::SourcePath(u"huge")),
              zip::ArchiveWriteError);
    EXPECT_EQ(writer.systemError(), platform::kFileTooLarge);
    EXPECT_EQ(writer.written(), before);
    ASSERT_EQ(writer.Add(zip::EntryName(u"c.erl"), zip::SourcePath(u"c")), zip::ArchiveOk);
    EXPECT_EQ(writer.entries().back().localHeaderOffset, before);
    EXPECT_EQ(writer.Close(), zip::ArchiveOk);

    const Bytes bytes = files.Written(archivePath).All();
    EXPECT_EQ(bytes.size(), writer.written());
    const testsupport::ReadArchive archive = testsupport::ParseArchive(bytes);
    EXPECT_EQ(archive.problem, "");
    ASSERT_EQ(archive.entries.size(), 2u);
    EXPECT_EQ(archive.entries[0].central.name, "a.erl");
    EXPECT_EQ(archive.entries[0].data, a);
    EXPECT_EQ(archive.entries[1].central.name, "c.erl");
    EXPECT_EQ(archive.entries[1].data, c);
    EXPECT_EQ(archive.entries[1].central.localHeaderOffset, before);
    ExpectReadersAgree(t.name, bytes, {{"a.erl", a}, {"c.erl", c}});
}

// A source of 4 GiB or more has no 32-bit size: its headers would record the size's low bits
// (compressed, 4 GiB of zeros take only a few MB, so nothing else stops it). The entry is
// refused and rolled back, and the entries around it stay readable.
TEST_P(ArchiveLimitsTest, SourcePastTheSizeLimitIsRefusedInsteadOfWrappingItsSize) {
    if (GigabytesDisabled()) {
        GTEST_SKIP() << kGigabytesDisabled;
    }
    zip::ArchiveLimits limits;
    limits.maxSourceSize = GetParam().maxSourceSize;
    const std::string prefix = GetParam().gigabytes ? "huge_" : "small_limit_";
    const HugeSourceCase cases[] = {
        {prefix + "stored_source", "huge.gz", limits.maxSourceSize + 6},
        {prefix + "compressed_source", "huge.erl", limits.maxSourceSize + 6},
    };
    for (const HugeSourceCase& t : cases) {
        SCOPED_TRACE(t.name);
        ExpectHugeSourceRefused(limits, t);
    }
}

// The edge itself, at the small limit only (at the format's it would take a 4 GiB entry): a
// source of exactly the largest size is taken whole, one byte more is refused.
TEST(ArchiveLimits, SourceOfTheLargestSizeIsTakenAndOneByteMoreIsNot) {
    zip::ArchiveLimits limits;
    limits.maxSourceSize = 5000;
    for (const char* entryName : {"edge.gz", "edge.erl"}) {
        SCOPED_TRACE(entryName);
        const Bytes largest = ziptest::LogText(94, 5000);
        Bytes oneMore = largest;
        oneMore.push_back('!');
        testsupport::MemoryFiles files;
        files.AddSource(u"largest", largest);
        files.AddSource(u"one_more", oneMore);
        zip::ArchiveWriter writer(files, limits);
        ASSERT_EQ(writer.Open(u"edge.zip"), zip::ArchiveOk);
        EXPECT_EQ(
            writer.Add(zip::EntryName(platform::FromUtf8(entryName)), zip::SourcePath(u"one_more")),
            zip::ArchiveWriteError);
        EXPECT_EQ(writer.systemError(), platform::kFileTooLarge);
        ASSERT_EQ(
            writer.Add(zip::EntryName(platform::FromUtf8(entryName)), zip::SourcePath(u"largest")),
            zip::ArchiveOk);
        EXPECT_EQ(writer.Close(), zip::ArchiveOk);
        const testsupport::ReadArchive archive =
            testsupport::ParseArchive(files.Written(u"edge.zip").All());
        EXPECT_EQ(archive.problem, "");
        ASSERT_EQ(archive.entries.size(), 1u);
        EXPECT_EQ(archive.entries[0].data, largest);
    }
}

struct TooLargeCase {
    const char* name;
    std::u16string source;
    std::string entryName;
};

// An archive filled to within a few hundred bytes of its limit (4 GiB). Every entry that would put
// a byte of itself, of the central directory or of the end record past the limit (the 32-bit
// offsets) is refused; the one that fills the archive to exactly the limit is taken, and the
// archive closes with every offset and size true.
TEST_P(ArchiveLimitsTest, EntryThatWouldEndPastTheSizeLimitIsRefusedToTheLastByte) {
    if (GigabytesDisabled()) {
        GTEST_SKIP() << kGigabytesDisabled;
    }
    zip::ArchiveLimits limits;
    limits.maxArchiveSize = GetParam().maxArchiveSize;
    const std::uint64_t largestArchive = limits.maxArchiveSize;
    const Bytes last = ziptest::LogText(92, 100);
    Bytes oneMore = last;
    oneMore.push_back('!');
    // "fill.gz" and "last.gz" both have 7 bytes of name.
    const std::uint64_t fillSize = largestArchive - 2 * LocalRecord(7) - 2 * CentralRecord(7) - 22 -
                                   static_cast<std::uint64_t>(last.size());
    testsupport::MemoryFiles files;
    files.AddSource(u"fill", {}, fillSize);
    files.AddSource(u"last", last);
    files.AddSource(u"one_more", oneMore);
    files.AddSource(u"noise", ziptest::RandomBytes(testdata::Seed(93), 300));
    files.AddSource(u"empty", {});
    const std::u16string archivePath = u"full.zip";
    zip::ArchiveWriter writer(files, limits);
    ASSERT_EQ(writer.Open(archivePath), zip::ArchiveOk);
    ASSERT_EQ(writer.Add(zip::EntryName(u"fill.gz"), zip::SourcePath(u"fill")), zip::ArchiveOk);
    const std::uint32_t afterFill = writer.written();
    ASSERT_EQ(afterFill, LocalRecord(7) + fillSize);

    const TooLargeCase refused[] = {
        {"stored data one byte too long", u"one_more", "last.gz"},
        {"compressed output too long", u"noise", "noise.erl"},
        {"headers alone too long", u"empty", std::string(100, 'n') + ".gz"},
    };
    for (const TooLargeCase& t : refused) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(
            writer.Add(zip::EntryName(platform::FromUtf8(t.entryName)), zip::SourcePath(t.source)),
            zip::ArchiveWriteError);
        EXPECT_EQ(writer.systemError(), platform::kArchiveTooLarge);
        EXPECT_EQ(writer.written(), afterFill);
        EXPECT_EQ(writer.entries().size(), 1u);
    }
    // Headers that would never reach the file are not written either.
    EXPECT_LE(files.Written(archivePath).highest(), largestArchive);

    ASSERT_EQ(writer.Add(zip::EntryName(u"last.gz"), zip::SourcePath(u"last")), zip::ArchiveOk);
    EXPECT_EQ(writer.written(), largestArchive - 2 * CentralRecord(7) - 22);
    // Not even an empty entry with a one-letter name fits any more.
    EXPECT_EQ(writer.Add(zip::EntryName(u"z.gz"), zip::SourcePath(u"empty")),
              zip::ArchiveWriteError);
    EXPECT_EQ(writer.systemError(), platform::kArchiveTooLarge);
    EXPECT_EQ(writer.Close(), zip::ArchiveOk);
    EXPECT_EQ(writer.written(), largestArchive);

    const testsupport::SparseBytes& file = files.Written(archivePath);
    ASSERT_EQ(file.length(), largestArchive);
    // The central directory and the end record, decoded from the file's last bytes.
    const std::uint32_t directorySize = 2 * CentralRecord(7);
    const std::uint64_t directoryOffset = largestArchive - 22 - directorySize;
    const Bytes tail = file.Range(directoryOffset, directorySize + 22);
    ASSERT_EQ(tail.size(), directorySize + 22u);
    const std::size_t end = directorySize;
    EXPECT_EQ(Le32(tail, end), kEndSignature);
    EXPECT_EQ(Le16(tail, end + 8), 2);
    EXPECT_EQ(Le16(tail, end + 10), 2);
    EXPECT_EQ(Le32(tail, end + 12), directorySize);
    EXPECT_EQ(Le32(tail, end + 16), directoryOffset);

    const std::uint64_t lastOffset = LocalRecord(7) + fillSize;
    struct Expected {
        std::string name;
        std::uint64_t size;
        std::uint64_t localOffset;
    };
    const Expected entries[] = {{"fill.gz", fillSize, 0}, {"last.gz", last.size(), lastOffset}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(entries[i].name);
        const std::size_t at = i * CentralRecord(7);
        EXPECT_EQ(Le32(tail, at), kCentralSignature);
        EXPECT_EQ(Le16(tail, at + 10), 0); // stored
        EXPECT_EQ(Le32(tail, at + 20), entries[i].size);
        EXPECT_EQ(Le32(tail, at + 24), entries[i].size);
        EXPECT_EQ(Le16(tail, at + 28), 7);
        EXPECT_EQ(Le32(tail, at + 42), entries[i].localOffset);
        EXPECT_EQ(std::string(tail.begin() + static_cast<std::ptrdiff_t>(at + 46),
                              tail.begin() + static_cast<std::ptrdiff_t>(at + 53)),
                  entries[i].name);
        const Bytes local = file.Range(entries[i].localOffset, LocalRecord(7));
        EXPECT_EQ(Le32(local, 0), kLocalSignature);
        EXPECT_EQ(Le32(local, 18), entries[i].size);
        EXPECT_EQ(Le32(local, 22), entries[i].size);
        EXPECT_EQ(std::string(local.begin() + 30, local.begin() + 37), entries[i].name);
    }
    EXPECT_EQ(Le32(tail, CentralRecord(7) + 16), ziptest::ReferenceCrc32(last));
    EXPECT_EQ(file.Range(lastOffset + LocalRecord(7), last.size()), last);
}

INSTANTIATE_TEST_SUITE_P(Limits, ArchiveLimitsTest, testing::ValuesIn(kLimitsCases));

} // namespace
