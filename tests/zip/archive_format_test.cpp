// The bytes of written archives, decoded field by field.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "platform/text/text.h"
#include "tests/support/faulty_files.h"
#include "tests/zip/archive_test_util.h"
#include "zip/archive.h"
#include "zip/parallel/parallel_entries.h"

namespace {

// An entry's name and its source's path are both text; swapped, the archive would hold entries
// named like paths with the contents of nothing. Their types keep a swap from compiling, at every
// way an entry is added.
template <typename Adder, typename Name, typename Path, typename = void>
struct AddsWith : std::false_type {};
// Chosen only when calling Add on an Adder lvalue with these two argument types compiles;
// otherwise substitution fails quietly and the primary template's false_type stands. The return
// type of Add plays no part.
template <typename Adder, typename Name, typename Path>
struct AddsWith<
    Adder, Name, Path,
    std::void_t<decltype(std::declval<Adder&>().Add(std::declval<Name>(), std::declval<Path>()))>>
    : std::true_type {};
// The same question for the free function. Taking its address needs a single zip::AddArchiveEntry:
// an overload beside it would make this decltype ambiguous and stop the build.
template <typename Name, typename Path>
constexpr bool kHandleAddsWith =
    std::is_invocable_v<decltype(&zip::AddArchiveEntry), zip::ArchiveHandle*, Name, Path>;

// Each way of adding gets one assertion that the right order compiles and two that wrong calls
// don't. The positive one gives the others their meaning: if Add were renamed or took another
// parameter, both negative ones would hold for the wrong reason. The plain string views fail only
// as long as neither wrapper type converts from text implicitly.
static_assert(AddsWith<zip::ArchiveWriter, zip::EntryName, zip::SourcePath>::value);
static_assert(!AddsWith<zip::ArchiveWriter, zip::SourcePath, zip::EntryName>::value);
static_assert(!AddsWith<zip::ArchiveWriter, std::u16string_view, std::u16string_view>::value);
static_assert(AddsWith<zip::ParallelEntries, zip::EntryName, zip::SourcePath>::value);
static_assert(!AddsWith<zip::ParallelEntries, zip::SourcePath, zip::EntryName>::value);
static_assert(!AddsWith<zip::ParallelEntries, std::u16string_view, std::u16string_view>::value);
static_assert(kHandleAddsWith<zip::EntryName, zip::SourcePath>);
static_assert(!kHandleAddsWith<zip::SourcePath, zip::EntryName>);
static_assert(!kHandleAddsWith<std::u16string_view, std::u16string_view>);

using testsupport::Bytes;
using ziptest::ExpectedEntries;
using ziptest::Source;

// The second is odd on purpose of the check below: MS-DOS time counts in steps of two seconds, so
// 59 has to come out as 29. The three times differ from one another, so a field filled from the
// wrong one shows.
constexpr std::int64_t kModified = 1709646479; // 2024-03-05 13:47:59 UTC
constexpr std::int64_t kAccessed = kModified + 3600;
constexpr std::int64_t kCreated = kModified - 86400 * 30;

// File times count 100-nanosecond units from 1601, and the constant is 1970-01-01 on that scale.
// Seconds before 1970 work too, since the sum is made in signed 64 bits and stays positive for the
// earliest time used here, in 1901.
platform::FileTime FromUnix(std::int64_t seconds) {
    return static_cast<platform::FileTime>(116444736000000000LL + seconds * 10000000);
}

// Source facts that stand in for those of the scratch files, whose real times change with every
// run. The tests can then compare date, time, attributes and extra fields with constants.
testsupport::Faults FixedSourceFacts(std::uint32_t attributes) {
    testsupport::Faults f;
    platform::FileInfo info;
    info.attributes = attributes;
    info.lastWriteTime = FromUnix(kModified);
    info.lastAccessTime = FromUnix(kAccessed);
    info.creationTime = FromUnix(kCreated);
    f.sourceInfo = info;
    return f;
}

// Low byte first, as ZIP stores numbers. The cast keeps the low 32 bits, so a time outside that
// range would wrap without notice; pass only times the field can hold. kModified is 0x65E7228F and
// gives 8F 22 E7 65.
Bytes Le32Bytes(std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

// The extended timestamp as the local header carries it: the id 0x5455, a length of 13 (one flag
// byte and three times of 4 bytes), then flags 7 for modified, accessed and created, with the
// times in that order. With the 4 bytes of id and length that makes 17.
Bytes LocalExtra() {
    Bytes b = {0x55, 0x54, 13, 0, 7};
    for (std::int64_t t : {kModified, kAccessed, kCreated}) {
        const Bytes v = Le32Bytes(t);
        b.insert(b.end(), v.begin(), v.end());
    }
    return b;
}

// The central directory repeats only the modified time, so the length is 5 and the whole field 9
// bytes. The flags stay 7 all the same: they tell which times the local header holds, not which
// follow here.
Bytes CentralExtra() {
    Bytes b = {0x55, 0x54, 5, 0, 7};
    const Bytes v = Le32Bytes(kModified);
    b.insert(b.end(), v.begin(), v.end());
    return b;
}

struct Written {
    std::u16string path;
    testsupport::ReadArchive archive;
};

// Writes `sources` through the handle operations with fixed source facts, checks the archive
// against them, and hands it to the Python readers.
Written WriteAndReadWith(const std::string& name, const std::vector<Source>& sources,
                         const testsupport::Faults& facts) {
    const auto paths = ziptest::WriteSources(name, sources);
    testsupport::FaultyFiles files(facts);
    const std::u16string archivePath = ziptest::ReaderArchivePath(name);
    zip::ArchiveHandle* handle = zip::CreateArchive(archivePath, files);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. After a null handle the adds below report a bad argument, so the
    // test fails without a crash.
    EXPECT_NE(handle, nullptr);
    ExpectedEntries expected;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(zip::AddArchiveEntry(handle,
                                       zip::EntryName(platform::FromUtf8(sources[i].entryName)),
                                       zip::SourcePath(paths[i])),
                  zip::ArchiveOk)
            << sources[i].entryName;
        // The archive holds names with forward slashes, so the expected name is converted here:
        // x\y.ZIP is looked for as x/y.ZIP.
        std::string stored = sources[i].entryName;
        for (char& c : stored) {
            c = c == '\\' ? '/' : c;
        }
        expected.emplace_back(stored, sources[i].data);
    }
    EXPECT_EQ(zip::CloseArchive(handle), zip::ArchiveOk);
    ziptest::ExpectForReaders(archivePath, expected);
    return {archivePath, ziptest::ReadBackAndCompare(archivePath, expected)};
}

// The default attribute 0x20 is the Windows archive bit, the usual state of an ordinary file; it
// reappears in the low byte of the external attributes.
Written WriteAndRead(const std::string& name, const std::vector<Source>& sources,
                     std::uint32_t attributes = 0x20) {
    return WriteAndReadWith(name, sources, FixedSourceFacts(attributes));
}

TEST(ArchiveFormat, EveryHeaderFieldOfStoredAndCompressedEntries) {
    // The order matters to the loop below, which takes entries 1 and 3 as stored because of their
    // extensions. An empty source appears once in each kind, as nothing to compress must not
    // change the method.
    const std::vector<Source> sources = {
        {"npgl0.erl", "npgl0.erl", ziptest::LogText(10, 20000)},
        {"kept.zip", "kept.zip", ziptest::RandomBytes(testdata::Seed(11), 3000)},
        {"empty.erl", "empty.erl", {}},
        {"empty.gz", "empty.gz", {}},
    };
    const Written w = WriteAndRead("fields", sources);
    const auto& entries = w.archive.entries;
    // An assertion that ends the test, since the loop indexes sources by entry and the checks
    // after it read entries 2 and 3 directly.
    ASSERT_EQ(entries.size(), 4u);

    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(sources[i].entryName);
        const auto& c = entries[i].central;
        const auto& l = entries[i].local;
        const bool stored = i == 1 || i == 3;
        EXPECT_EQ(c.versionMadeBy, 0x0B17);
        EXPECT_EQ(c.versionNeeded, 20);
        EXPECT_EQ(l.versionNeeded, 20);
        // Bit 1 belongs to the deflate options, so stored entries leave it clear. Bit 3 is clear
        // in both kinds: no data descriptor follows the data, and the local header itself must
        // hold the final checksum and sizes, as checked below.
        EXPECT_EQ(c.flags, stored ? 0x0000 : 0x0002);
        EXPECT_EQ(l.flags, c.flags);
        EXPECT_EQ(c.method, stored ? 0 : 8);
        EXPECT_EQ(l.method, c.method);
        // 2024-03-05 13:47:59 UTC: year 44, month 3, day 5; 13:47 and 29 two-second units.
        EXPECT_EQ(c.date, (44 << 9) | (3 << 5) | 5);
        // Both date and time are expected in UTC. A conversion to local time would pass on a
        // machine set to UTC and fail elsewhere.
        EXPECT_EQ(c.time, (13 << 11) | (47 << 5) | 29);
        EXPECT_EQ(l.date, c.date);
        EXPECT_EQ(l.time, c.time);
        EXPECT_EQ(l.crc, c.crc);
        EXPECT_EQ(l.compressedSize, c.compressedSize);
        EXPECT_EQ(l.uncompressedSize, c.uncompressedSize);
        if (stored) {
            EXPECT_EQ(c.compressedSize, c.uncompressedSize);
        }
        EXPECT_EQ(c.extraLength, 9);
        EXPECT_EQ(l.extraLength, 17);
        EXPECT_EQ(c.extra, CentralExtra());
        EXPECT_EQ(l.extra, LocalExtra());
        EXPECT_EQ(c.commentLength, 0);
        EXPECT_EQ(c.diskStart, 0);
        EXPECT_EQ(c.internalAttributes, 0);
        // The upper half is a Unix mode: 0x8180 is octal 100600, a regular file its owner may read
        // and write. The low byte is the Windows attribute 0x20.
        EXPECT_EQ(c.externalAttributes, 0x81800020u);
        EXPECT_EQ(c.localHeaderOffset, offset);
        // The next header must begin right after this entry's data: 30 fixed bytes, the name, the
        // 17 bytes of extra field and the data. For kept.zip that is 30 + 8 + 17 + 3000 = 3055
        // bytes.
        offset += 30 + l.nameLength + 17 + c.compressedSize;
    }
    // The CRC-32 of no data is 0. Entry 2 gets no check for a compressed size of 0, because it
    // uses deflate and even an empty deflate stream takes some bytes.
    EXPECT_EQ(entries[2].central.crc, 0u);
    EXPECT_EQ(entries[3].central.compressedSize, 0u);

    const auto& end = w.archive.end;
    EXPECT_EQ(end.disk, 0);
    EXPECT_EQ(end.directoryDisk, 0);
    EXPECT_EQ(end.entriesHere, 4);
    EXPECT_EQ(end.entriesTotal, 4);
    EXPECT_EQ(end.directoryOffset, offset);
    // A central record is 46 fixed bytes, the name and the 9-byte extra field, with no comment.
    // The four names have 34 characters together, so the directory takes 4 * 55 + 34 = 254 bytes.
    std::uint32_t directory = 0;
    for (const auto& e : entries) {
        directory += 46 + e.central.nameLength + 9;
    }
    EXPECT_EQ(end.directorySize, directory);
    EXPECT_EQ(end.commentLength, 0);
}

// A time the extended timestamp cannot carry truly is left out of it (its flag bit too) rather
// than written wrapped, and the field goes when no time is left; the MS-DOS date takes the end
// of its range nearest the file's. Times inside are written as ever.
TEST(ArchiveFormat, TimesOutsideWhatTheFieldsHoldAreLeftOutOrTakeTheNearestEnd) {
    // Zero is a real time and must be written, not taken for a missing one. 1969 would fit a
    // signed 32-bit field but is expected to be left out, so the accepted range starts at 0.
    constexpr std::int64_t k1970 = 0;
    constexpr std::int64_t k1969 = -86400;
    // One day before the smallest signed 32-bit value.
    constexpr std::int64_t k1901 = -2147483648LL - 86400;
    // The first second after the last MS-DOS date, and beyond 32 bits: cut to its low half it
    // would read as 59851904, a day in 1971.
    constexpr std::int64_t k2108 = 4354819200LL;
    // The date packs years since 1980 into 7 bits above 4 bits of month and 5 of day, which is why
    // it ends with year 127, or 2107.
    constexpr std::uint16_t kFirstDate = (0 << 9) | (1 << 5) | 1;    // 1980-01-01
    constexpr std::uint16_t kLastDate = (127 << 9) | (12 << 5) | 31; // 2107-12-31
    constexpr std::uint16_t kLastTime = (23 << 11) | (59 << 5) | 29; // 23:59:58
    // What each case puts into the source's three times, and what both headers must then hold. An
    // empty local or central means that no extra field is written at all.
    struct Case {
        const char* name;
        std::int64_t modified, accessed, created;
        Bytes local, central;
        std::uint16_t date, time;
    };
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) {
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    };
    // The length byte is 1 for the flags plus 4 for each time that follows. With the modified time
    // left out, accessed and created remain: length 9, flags 2 + 4 = 6. The central field then has
    // no time to carry and shrinks to its flag byte, length 1, still with flags 6. Leaving out
    // created alone gives flags 3 and the usual date, so one bad time does not disturb the others.
    const Case cases[] = {
        {"modified in 1970", k1970, kAccessed, kCreated,
         cat({{0x55, 0x54, 13, 0, 7}, Le32Bytes(k1970), Le32Bytes(kAccessed), Le32Bytes(kCreated)}),
         cat({{0x55, 0x54, 5, 0, 7}, Le32Bytes(k1970)}), kFirstDate, 0},
        {"modified in 1969",
         k1969,
         kAccessed,
         kCreated,
         cat({{0x55, 0x54, 9, 0, 6}, Le32Bytes(kAccessed), Le32Bytes(kCreated)}),
         {0x55, 0x54, 1, 0, 6},
         kFirstDate,
         0},
        {"modified in 2108, created in 1901",
         k2108,
         kAccessed,
         k1901,
         cat({{0x55, 0x54, 5, 0, 2}, Le32Bytes(kAccessed)}),
         {0x55, 0x54, 1, 0, 2},
         kLastDate,
         kLastTime},
        {"created in 1901", kModified, kAccessed, k1901,
         cat({{0x55, 0x54, 9, 0, 3}, Le32Bytes(kModified), Le32Bytes(kAccessed)}),
         cat({{0x55, 0x54, 5, 0, 3}, Le32Bytes(kModified)}), (44 << 9) | (3 << 5) | 5,
         (13 << 11) | (47 << 5) | 29},
        {"every time in 1901", k1901, k1901, k1901, {}, {}, kFirstDate, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Faults facts = FixedSourceFacts(0x20);
        facts.sourceInfo->lastWriteTime = FromUnix(c.modified);
        facts.sourceInfo->lastAccessTime = FromUnix(c.accessed);
        facts.sourceInfo->creationTime = FromUnix(c.created);
        // One compressed and one stored entry, so that both kinds are shown to write the same
        // times.
        const Written w = WriteAndReadWith(
            "times", {{"a.erl", "a.erl", ziptest::LogText(13, 300)}, {"b.gz", "b.gz", {1, 2}}},
            facts);
        ASSERT_EQ(w.archive.problem, "");
        ASSERT_EQ(w.archive.entries.size(), 2u);
        std::uint32_t offset = 0;
        for (const auto& e : w.archive.entries) {
            EXPECT_EQ(e.local.extra, c.local);
            EXPECT_EQ(e.central.extra, c.central);
            EXPECT_EQ(e.central.date, c.date);
            EXPECT_EQ(e.central.time, c.time);
            EXPECT_EQ(e.local.date, c.date);
            EXPECT_EQ(e.central.localHeaderOffset, offset);
            // The extra field's length comes from the header here, since it varies by case from 17
            // bytes down to none.
            offset += 30 + e.local.nameLength + e.local.extraLength + e.central.compressedSize;
        }
        EXPECT_EQ(w.archive.end.directoryOffset, offset);
    }
}

// The attributes 0x21 add the read-only bit to the archive bit. The mode drops from octal 100600
// to 100400, while the low byte keeps both Windows bits.
TEST(ArchiveFormat, ReadOnlySourceHasNoOwnerWriteBit) {
    const Written w =
        WriteAndRead("readonly", {{"ro.erl", "ro.erl", ziptest::LogText(12, 50)}}, 0x21);
    ASSERT_EQ(w.archive.entries.size(), 1u);
    EXPECT_EQ(w.archive.entries[0].central.externalAttributes, 0x81000021u);
}

TEST(ArchiveFormat, NamesKeepTheirPartsWithSlashes) {
    // Two entries share the name dup.erl but come from different source files: both must be kept,
    // in the order they were added. The upper-case .ZIP shows that the extension decides about
    // storing whatever its case.
    const Written w = WriteAndRead(
        "names", {
                     {"GameGuard\\npgl\\a.erl", "a.erl", ziptest::LogText(13, 700)},
                     {"dup.erl", "dup1.erl", ziptest::LogText(14, 300)},
                     {"dup.erl", "dup2.erl", ziptest::LogText(15, 400)},
                     {"x\\y.ZIP", "y.zip", ziptest::RandomBytes(testdata::Seed(16), 100)},
                 });
    ASSERT_EQ(w.archive.entries.size(), 4u);
    EXPECT_EQ(w.archive.entries[0].central.name, "GameGuard/npgl/a.erl");
    EXPECT_EQ(w.archive.entries[1].central.name, "dup.erl");
    EXPECT_EQ(w.archive.entries[2].central.name, "dup.erl");
    EXPECT_EQ(w.archive.entries[3].central.method, 0);
}

// Readers show a name beyond ASCII as written only when bit 11 says it is UTF-8; ASCII names
// keep exactly the flags 0x0002 / 0x0000.
TEST(ArchiveFormat, NonAsciiNamesAreMarkedUtf8) {
    // Only the entry names go beyond ASCII; the source files have plain names. The mark is set for
    // each entry by itself and added to the compression bit: 0x0800 + 0x0002 for a compressed
    // entry, 0x0800 alone for a stored one.
    const Written w = WriteAndRead(
        "utf8names", {
                         {"게임로그.erl", "k.erl", ziptest::LogText(17, 900)},
                         {"Fehler-äöü.gz", "g.gz", ziptest::RandomBytes(testdata::Seed(18), 90)},
                         {"plain.erl", "p.erl", ziptest::LogText(19, 90)},
                     });
    ASSERT_EQ(w.archive.entries.size(), 3u);
    EXPECT_EQ(w.archive.entries[0].central.flags, 0x0802);
    EXPECT_EQ(w.archive.entries[0].local.flags, 0x0802);
    EXPECT_EQ(w.archive.entries[1].central.flags, 0x0800);
    EXPECT_EQ(w.archive.entries[1].local.flags, 0x0800);
    EXPECT_EQ(w.archive.entries[2].central.flags, 0x0002);
}

TEST(ArchiveFormat, EmptyArchiveIsTheEndRecordAlone) {
    const std::u16string path = ziptest::ReaderArchivePath("empty");
    zip::ArchiveHandle* handle = zip::CreateArchive(path);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(zip::CloseArchive(handle), zip::ArchiveOk);
    ziptest::ExpectForReaders(path, {});
    // The signature followed by zeros: entry counts, directory size, directory offset and comment
    // length are all 0, 22 bytes in total.
    const Bytes expected = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ziptest::ReadFileBytes(path), expected);
}

TEST(ArchiveFormat, ExistingArchiveIsReplaced) {
    const std::u16string path = ziptest::ReaderArchivePath("replaced");
    // Far longer than the archive that takes its place, so a file overwritten without being cut
    // would keep its old tail and fail the size check below.
    ziptest::WriteFileBytes(path, Bytes(100000, 'x'));
    zip::ArchiveHandle* handle = zip::CreateArchive(path);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(zip::CloseArchive(handle), zip::ArchiveOk);
    ziptest::ExpectForReaders(path, {});
    EXPECT_EQ(ziptest::ReadFileBytes(path).size(), 22u);
}

// Real sources, no fixed facts: sizes crossing the 16,384-byte buffer and the 64 KiB window,
// data that does not compress, and a long log.
TEST(ArchiveFormat, RealFilesOfAwkwardSizesReadBackIntact) {
    std::vector<Source> sources;
    const std::size_t sizes[] = {1, 2, 3, 16383, 16384, 16385, 65535, 65536, 65537, 300000};
    // Every source gets its own seed, so contents exchanged between two entries of the same size
    // would not compare equal.
    std::uint32_t seed = 100;
    for (std::size_t size : sizes) {
        const std::string n = std::to_string(size);
        sources.push_back({"log" + n + ".erl", "log" + n + ".erl", ziptest::LogText(seed++, size)});
        sources.push_back({"rnd" + n + ".erl", "rnd" + n + ".erl",
                           ziptest::RandomBytes(testdata::Seed(seed++), size)});
        sources.push_back({"rnd" + n + ".arj", "rnd" + n + ".arj",
                           ziptest::RandomBytes(testdata::Seed(seed++), size)});
    }
    const auto paths = ziptest::WriteSources("awkward", sources);
    const std::u16string archivePath = ziptest::ReaderArchivePath("awkward");
    zip::ArchiveHandle* handle = zip::CreateArchive(archivePath);
    ASSERT_NE(handle, nullptr);
    ExpectedEntries expected;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(zip::AddArchiveEntry(handle,
                                       zip::EntryName(platform::FromUtf8(sources[i].entryName)),
                                       zip::SourcePath(paths[i])),
                  zip::ArchiveOk);
        expected.emplace_back(sources[i].entryName, sources[i].data);
    }
    EXPECT_EQ(zip::CloseArchive(handle), zip::ArchiveOk);
    ziptest::ExpectForReaders(archivePath, expected);
    ziptest::ReadBackAndCompare(archivePath, expected);
}

// The result is compared with the number itself and not the enumerator, which also pins the value
// callers see.
TEST(ArchiveHandle, NullHandleCallsReturnBadArgumentAndTouchNothing) {
    EXPECT_EQ(zip::AddArchiveEntry(nullptr, zip::EntryName(u"a.erl"),
                                   zip::SourcePath(u"does-not-matter")),
              0x10000u);
    EXPECT_EQ(zip::CloseArchive(nullptr), 0x10000u);
}

TEST(ArchiveHandle, HandleWithoutWriterIsABadArgument) {
    // The handle lives on the stack, so a refused close must leave it alone: freeing it would
    // corrupt memory.
    zip::ArchiveHandle empty;
    EXPECT_EQ(zip::AddArchiveEntry(&empty, zip::EntryName(u"a.erl"), zip::SourcePath(u"x")),
              zip::ArchiveBadArgument);
    EXPECT_EQ(zip::CloseArchive(&empty), zip::ArchiveBadArgument);
}

TEST(ArchiveHandle, HandleOfAnotherKindIsRefused) {
    zip::ArchiveHandle other;
    // This handle has no writer either, yet the answer differs from the test above. The kind must
    // therefore be checked before the writer.
    other.kind = 1;
    EXPECT_EQ(zip::AddArchiveEntry(&other, zip::EntryName(u"a.erl"), zip::SourcePath(u"x")),
              zip::ArchiveWrongHandle);
    EXPECT_EQ(zip::CloseArchive(&other), zip::ArchiveWrongHandle);
}

TEST(ArchiveHandle, ArchivePathsThatCannotBeCreatedGiveNull) {
    const std::u16string dir = ziptest::ScratchDir("uncreatable");
    // A path that is already a folder, one whose parent folders are missing, and an empty one.
    const std::u16string paths[] = {dir, ziptest::Join(dir, "missing/parent/a.zip"), u""};
    for (const std::u16string& path : paths) {
        testsupport::FaultyFiles files;
        zip::ArchiveHandle* handle = zip::CreateArchive(path, files);
        EXPECT_EQ(handle, nullptr) << platform::ToUtf8(path);
        // A caller that overlooks the null can go on to add and close: each call reports a bad
        // argument, and the source is not opened.
        EXPECT_EQ(zip::AddArchiveEntry(handle, zip::EntryName(u"a.erl"), zip::SourcePath(path)),
                  zip::ArchiveBadArgument);
        EXPECT_EQ(zip::CloseArchive(handle), zip::ArchiveBadArgument);
        EXPECT_EQ(files.opened(), 0);
    }
    // Missing parent folders are not created on the way to the failure.
    EXPECT_FALSE(ziptest::FileExists(ziptest::Join(dir, "missing")));
}

} // namespace
