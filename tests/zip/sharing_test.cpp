// Windows only: a source that another program holds open without read sharing cannot be read.
#include <gtest/gtest.h>

#include "tests/zip/archive_test_util.h"
#include "zip/archive_writer.h"

namespace {

using testsupport::Bytes;

TEST(ArchiveSharing, SourceHeldWithoutReadSharingGivesFileError) {
    const auto paths =
        ziptest::WriteSources("sharing", {{"a.erl", "a.erl", ziptest::LogText(90, 2000)},
                                          {"b.erl", "b.erl", ziptest::LogText(91, 2000)}});
    const std::u16string held = ziptest::Join(ziptest::ScratchDir("sharing"), "held.erl");
    const Bytes heldData = ziptest::LogText(92, 2000);
    const std::u16string archivePath = ziptest::ReaderArchivePath("sharing");

    zip::ArchiveWriter writer;
    ASSERT_EQ(writer.Open(archivePath), zip::ArchiveOk);
    ASSERT_EQ(writer.Add(zip::EntryName(u"a.erl"), zip::SourcePath(paths[0])), zip::ArchiveOk);
    {
        // Opened for writing and shared with no one, as a game still writing its log would.
        auto holder = platform::SystemFiles().CreateForWrite(held);
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->Write(heldData.data(), static_cast<std::uint32_t>(heldData.size())),
                  heldData.size());
        const std::uint32_t before = writer.written();
        EXPECT_EQ(writer.Add(zip::EntryName(u"held.erl"), zip::SourcePath(held)),
                  zip::ArchiveFileError);
        EXPECT_EQ(writer.written(), before);
        ASSERT_EQ(writer.Add(zip::EntryName(u"b.erl"), zip::SourcePath(paths[1])), zip::ArchiveOk);
        EXPECT_EQ(writer.entries().back().localHeaderOffset, before);
    }
    // Once the other program lets go, the file is read as usual.
    ASSERT_EQ(writer.Add(zip::EntryName(u"held.erl"), zip::SourcePath(held)), zip::ArchiveOk);
    ASSERT_EQ(writer.Close(), zip::ArchiveOk);

    const ziptest::ExpectedEntries expected = {
        {"a.erl", ziptest::LogText(90, 2000)},
        {"b.erl", ziptest::LogText(91, 2000)},
        {"held.erl", heldData},
    };
    ziptest::ExpectForReaders(archivePath, expected);
    ziptest::ReadBackAndCompare(archivePath, expected);
}

} // namespace
