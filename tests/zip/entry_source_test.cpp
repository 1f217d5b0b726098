/*
 * Checks how a file on disk becomes the source of an archive entry. A source is opened, which sets
 * its attributes, times and expected size, then read piece by piece until a read returns 0, and
 * closed. The byte count, the CRC and the execute test build up during the reads, so the tests
 * look at them after the read loop. Real files come from a scratch directory, while faulty and
 * in-memory file layers stand in for failures and sizes that a real file could not easily give.
 */
#include "zip/entry_source.h"

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/faulty_files.h"
#include "tests/support/memory_files.h"
#include "tests/zip/test_support.h"
#include "zip/format/external_attributes.h"

namespace {

using testsupport::Bytes;

// Also used below as a path that exists but cannot be opened as a file.
std::u16string SourceDir() {
    return ziptest::ScratchDir("entry_source");
}

// The old file goes first, because a read-only one left by a run that stopped early could refuse
// the new bytes.
std::u16string MakeSource(const std::string& name, const Bytes& data) {
    const std::u16string path = ziptest::Join(SourceDir(), name);
    ziptest::RemoveFile(path);
    ziptest::WriteFileBytes(path, data);
    return path;
}

// Builds a zeroed file with the magic at 0, the 32-bit offset p at 36 and the signature at p, all
// little-endian. The size must be at least 40, or the writes at 36 to 39 leave the buffer. A p of
// 33 to 39 would make signature and offset overwrite each other.
Bytes ExecutableLike(std::size_t size, std::uint16_t magic, std::uint32_t p,
                     std::uint32_t signature) {
    Bytes b(size, 0);
    b[0] = static_cast<std::uint8_t>(magic);
    b[1] = static_cast<std::uint8_t>(magic >> 8);
    for (int i = 0; i < 4; ++i) {
        b[36 + i] = static_cast<std::uint8_t>(p >> (8 * i));
        // A p too near or past the end leaves the signature out, so a case can carry an offset
        // that points nowhere.
        if (p + 4 <= size) {
            b[p + i] = static_cast<std::uint8_t>(signature >> (8 * i));
        }
    }
    return b;
}

TEST(ExternalAttributes, FromWindowsAttributeBits) {
    struct Case {
        std::uint32_t windows;
        std::uint32_t expected;
        const char* what;
    };
    // The high half is a Unix mode, the low half the Windows bits that are kept. 0x8180 is a
    // regular file with owner read and write (octal 100600), 0x8100 lacks the write bit 0x80, and
    // 0x4180 marks a directory. So 0x21 gives 0x8100 above and 0x0021 below.
    const Case cases[] = {
        {0x20, 0x81800020, "writable file with the archive bit"},
        {0x21, 0x81000021, "read-only file with the archive bit: no owner-write"},
        {0x00, 0x81800000, "no bits at all"},
        {0x80, 0x81800000, "FILE_ATTRIBUTE_NORMAL does not pass through"},
        {0x27, 0x81000027, "read-only, hidden, system, archive"},
        {0x10, 0x41800010, "directory"},
        {0x2020, 0x81800020, "not-content-indexed is dropped"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zip::MakeExternalAttributes(c.windows), c.expected) << c.what;
    }
}

TEST(EntrySource, AttributesOfAWritableAndAReadOnlyFile) {
    zip::EntrySource source;
    const std::u16string writable = MakeSource("writable.erl", ziptest::LogText(1, 100));
    ASSERT_EQ(zip::OpenEntrySource(source, platform::SystemFiles(), writable), zip::ArchiveOk);
    EXPECT_EQ(source.attributes, 0x81800020u);
    zip::CloseEntrySource(source);

    const std::u16string readOnly = MakeSource("readonly.erl", ziptest::LogText(2, 100));
    // Taking away the owner's write permission sets the read-only attribute, which turns 0x20 into
    // 0x21 and clears 0x80 in the mode.
    std::filesystem::permissions(std::filesystem::path(readOnly),
                                 std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    ASSERT_EQ(zip::OpenEntrySource(source, platform::SystemFiles(), readOnly), zip::ArchiveOk);
    EXPECT_EQ(source.attributes, 0x81000021u);
    zip::CloseEntrySource(source);
    ziptest::RemoveFile(readOnly);
}

// The test compares the first two bytes with 0x54AD, so an executable's "MZ" never passes.
TEST(EntrySource, ExecuteTest) {
    struct Case {
        const char* name;
        Bytes data;
        bool execute;
    };
    // Besides the magic and one of four signatures, the file must reach beyond p + 52: with p = 64
    // that sum is 116, so 116 bytes fail and 117 pass. The 40-byte file fails likewise, as 8 + 52
    // is 60. For the huge p, a 32-bit sum would wrap to 36 and seem to lie inside the 200 bytes.
    const Case cases[] = {
        {"mz_pe.exe", ExecutableLike(200, 0x5A4D, 64, 0x4550), false},
        {"pe.bin", ExecutableLike(200, 0x54AD, 64, 0x4550), true},
        {"mz.bin", ExecutableLike(200, 0x54AD, 64, 0x5A4D), true},
        {"ne.bin", ExecutableLike(200, 0x54AD, 64, 0x454E), true},
        {"le.bin", ExecutableLike(200, 0x54AD, 64, 0x454C), true},
        {"other.bin", ExecutableLike(200, 0x54AD, 64, 0x4551), false},
        {"p52_at_end.bin", ExecutableLike(116, 0x54AD, 64, 0x4550), false},
        {"p52_inside.bin", ExecutableLike(117, 0x54AD, 64, 0x4550), true},
        {"forty.bin", ExecutableLike(40, 0x54AD, 8, 0x4550), false},
        {"pointer_into_head.bin", ExecutableLike(200, 0x54AD, 20, 0x4550), true},
        {"pointer_past_head.bin", ExecutableLike(200, 0x54AD, 40, 0x454E), true},
        {"huge_p.bin", ExecutableLike(200, 0x54AD, 0xFFFFFFF0u, 0), false},
    };
    for (const Case& c : cases) {
        zip::EntrySource source;
        const std::u16string path = MakeSource(c.name, c.data);
        ASSERT_EQ(zip::OpenEntrySource(source, platform::SystemFiles(), path), zip::ArchiveOk);
        // The test watches the data as it is read, in pieces of any size, and must not disturb it.
        Bytes read;
        // Seven bytes make fields straddle reads: with full pieces, a signature at 20 has its
        // first byte at the end of the third piece and the other three in the fourth.
        std::uint8_t piece[7];
        while (const std::uint32_t n = zip::ReadEntrySource(source, piece, sizeof piece)) {
            read.insert(read.end(), piece, piece + n);
        }
        EXPECT_EQ(read, c.data) << c.name;
        // Asked only after the loop, since the answer depends on bytes seen while reading. The bit
        // appears in the computed attributes alone; the stored ones stay as opening set them.
        EXPECT_EQ((zip::ExternalAttributesOf(source) & zip::kUnixOwnerExecute) != 0, c.execute)
            << c.name;
        EXPECT_EQ(source.attributes & zip::kUnixOwnerExecute, 0u) << c.name;
        zip::CloseEntrySource(source);
    }
}

TEST(EntrySource, EmptyFileHasZeroSizeCountAndCrc) {
    zip::EntrySource source;
    const std::u16string path = MakeSource("empty.erl", {});
    ASSERT_EQ(zip::OpenEntrySource(source, platform::SystemFiles(), path), zip::ArchiveOk);
    std::uint8_t buffer[16];
    EXPECT_EQ(zip::ReadEntrySource(source, buffer, sizeof buffer), 0u);
    EXPECT_EQ(source.expectedSize, 0u);
    EXPECT_EQ(source.bytesRead, 0u);
    EXPECT_EQ(source.crc, 0u);
    zip::CloseEntrySource(source);
    // Reading a closed source must report the end of data again.
    EXPECT_EQ(zip::ReadEntrySource(source, buffer, sizeof buffer), 0u);
}

TEST(EntrySource, CountAndCrcFollowTheBytesRead) {
    const Bytes data = ziptest::RandomBytes(testdata::Seed(31), 50000);
    zip::EntrySource source;
    ASSERT_EQ(zip::OpenEntrySource(source, platform::SystemFiles(), MakeSource("data.bin", data)),
              zip::ArchiveOk);
    // Known from opening, before a single byte is read.
    EXPECT_EQ(source.expectedSize, data.size());
    Bytes all;
    // Not a divisor of 50000: seven full reads make 49000 bytes, and a last one of 1000 checks
    // that a short piece is counted by its real length.
    std::uint8_t buffer[7000];
    while (std::uint32_t n = zip::ReadEntrySource(source, buffer, sizeof buffer)) {
        all.insert(all.end(), buffer, buffer + n);
    }
    EXPECT_EQ(all, data);
    EXPECT_EQ(source.bytesRead, data.size());
    EXPECT_EQ(source.crc, ziptest::ReferenceCrc32(data));
    zip::CloseEntrySource(source);
}

TEST(EntrySource, ReadFailingHalfWayEndsTheDataThere) {
    const Bytes data = ziptest::RandomBytes(testdata::Seed(32), 50000);
    testsupport::Faults faults;
    faults.readFailsAt = 40000;
    testsupport::FaultyFiles files(faults);
    zip::EntrySource source;
    ASSERT_EQ(zip::OpenEntrySource(source, files, MakeSource("halfway.bin", data)), zip::ArchiveOk);
    std::uint8_t buffer[16384];
    std::uint32_t total = 0;
    while (std::uint32_t n = zip::ReadEntrySource(source, buffer, sizeof buffer)) {
        total += n;
    }
    // Two reads of 16384 succeed. The third would span 32768 to 49151 and so meet the failure at
    // 40000; it adds nothing to the count or the CRC, not even the bytes before the failing one.
    EXPECT_EQ(total, 32768u);
    EXPECT_EQ(source.bytesRead, 32768u);
    EXPECT_EQ(source.crc, ziptest::ReferenceCrc32(Bytes(data.begin(), data.begin() + 32768)));
    // The caller must be able to tell this end from the end of the file.
    EXPECT_TRUE(source.readFailed);
    zip::CloseEntrySource(source);
}

// A 32-bit count wraps past 4 GiB, and the entry would record the size's low bits. Reading also
// stops there, so that a far larger file is not read to its end for an entry that cannot be.
TEST(EntrySource, CountReachingFourGiBDoesNotWrapAndEndsTheData) {
    testsupport::MemoryFiles files;
    files.AddSource(u"huge", {}, (std::uint64_t{1} << 32) + 5);
    zip::EntrySource source;
    ASSERT_EQ(zip::OpenEntrySource(source, files, u"huge"), zip::ArchiveOk);
    EXPECT_EQ(source.expectedSize, 5u); // the platform reports the size's low 32 bits
    std::vector<std::uint8_t> buffer(16384);
    while (zip::ReadEntrySource(source, buffer.data(), 16384) != 0) {
    }
    // Exactly 2^32, after 262144 full buffers: the count needs more than 32 bits, and the five
    // bytes beyond are not taken.
    EXPECT_EQ(source.bytesRead, std::uint64_t{1} << 32);
    zip::CloseEntrySource(source);
}

TEST(EntrySource, UnopenableSourcesGiveFileError) {
    zip::EntrySource source;
    EXPECT_EQ(zip::OpenEntrySource(source, platform::SystemFiles(),
                                   ziptest::Join(SourceDir(), "missing.erl")),
              zip::ArchiveFileError);
    EXPECT_FALSE(source.sourceFile);
    EXPECT_EQ(zip::OpenEntrySource(source, platform::SystemFiles(), SourceDir()),
              zip::ArchiveFileError);
    EXPECT_FALSE(source.sourceFile);

    // Here the file exists and holds ten bytes, so the error comes from asking for its
    // information; the source must still end up without a file.
    testsupport::Faults faults;
    faults.infoFails = true;
    testsupport::FaultyFiles files(faults);
    EXPECT_EQ(zip::OpenEntrySource(source, files, MakeSource("noinfo.erl", Bytes(10, 'x'))),
              zip::ArchiveFileError);
    EXPECT_FALSE(source.sourceFile);
}

// Times come from the file itself: a file written just now has times of about now, and was not
// created after it was last written.
TEST(EntrySource, TimesAreTheFilesOwn) {
    zip::EntrySource source;
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    ASSERT_EQ(zip::OpenEntrySource(source, platform::SystemFiles(),
                                   MakeSource("now.erl", ziptest::LogText(3, 10))),
              zip::ArchiveOk);
    for (std::int32_t t : {source.modifyTime, source.accessTime, source.createTime}) {
        // Widened to 64 bits before subtracting. Five minutes either way allow for coarse file
        // times and a slow run, while a time left at 0 would still fail.
        EXPECT_LE(std::llabs(static_cast<std::int64_t>(t) - before), 300) << t;
    }
    EXPECT_LE(source.createTime, source.modifyTime);
    zip::CloseEntrySource(source);
}

} // namespace
