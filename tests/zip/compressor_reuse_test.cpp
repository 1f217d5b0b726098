// The compressor state is made once per archive and reused; no entry may depend on the ones
// compressed before it.
#include <gtest/gtest.h>

#include "platform/text/text.h"
#include "tests/zip/archive_test_util.h"
#include "zip/archive_writer.h"

namespace {

using testsupport::Bytes;
using ziptest::ExpectedEntries;
using ziptest::Source;

// Adds the source as the only entry of a new archive with its own writer, so no earlier entry can
// influence the result, and returns the entry's bytes as they lie in the archive, not unpacked.
// The entry keeps its name because the name's ending decides between storing and compressing.
Bytes RawDataAlone(const std::u16string& source, const std::string& name) {
    const std::u16string path = ziptest::Join(ziptest::ScratchDir("reuse_alone"), name + ".zip");
    zip::ArchiveWriter writer;
    EXPECT_EQ(writer.Open(path), zip::ArchiveOk);
    EXPECT_EQ(writer.Add(zip::EntryName(platform::FromUtf8(name)), zip::SourcePath(source)),
              zip::ArchiveOk);
    EXPECT_EQ(writer.Close(), zip::ArchiveOk);
    const auto archive = testsupport::ParseArchive(ziptest::ReadFileBytes(path));
    EXPECT_EQ(archive.entries.size(), 1u);
    // A failed size check above does not end the function, so an archive without entries must not
    // be indexed here.
    return archive.entries.empty() ? Bytes{} : archive.entries[0].raw;
}

TEST(CompressorReuse, EachEntryGetsTheBytesItWouldGetAlone) {
    Bytes repetitive;
    for (int i = 0; i < 5000; ++i) {
        // The index runs over the nine letters and never reaches the terminating null; 5000 is 555
        // * 9 + 5, so the data ends in "abcab".
        repetitive.push_back(static_cast<std::uint8_t>("abcabcabd"[i % 9]));
    }
    // Big entries first, so that small ones follow a slid window and lowered limits.
    const std::vector<Source> sources = {
        {"stored_first.zip", "s.zip", ziptest::RandomBytes(testdata::Seed(80), 1000)},
        {"big_log.erl", "big.erl", ziptest::LogText(81, 400000)},
        {"tiny.erl", "tiny.erl", {'x', 'y'}},
        {"random.erl", "random.erl", ziptest::RandomBytes(testdata::Seed(82), 150000)},
        {"empty.erl", "empty.erl", {}},
        {"repetitive.erl", "rep.erl", repetitive},
        {"small_log.erl", "small.erl", ziptest::LogText(83, 3000)},
        {"three.erl", "three.erl", {'a', 'a', 'a'}},
    };
    const auto paths = ziptest::WriteSources("reuse", sources);
    const std::u16string archivePath = ziptest::ReaderArchivePath("compressor_reuse");

    zip::ArchiveWriter writer;
    ASSERT_EQ(writer.Open(archivePath), zip::ArchiveOk);
    ASSERT_EQ(writer.Add(zip::EntryName(platform::FromUtf8(sources[0].entryName)),
                         zip::SourcePath(paths[0])),
              zip::ArchiveOk);
    // This can only be checked before the first compressed entry, which is why the stored one
    // leads the list.
    EXPECT_EQ(writer.compressor(), nullptr) << "a stored entry needs no compressor";
    const zip::deflate::CompressorState* state = nullptr;
    ExpectedEntries expected = {{sources[0].entryName, sources[0].data}};
    for (std::size_t i = 1; i < sources.size(); ++i) {
        ASSERT_EQ(writer.Add(zip::EntryName(platform::FromUtf8(sources[i].entryName)),
                             zip::SourcePath(paths[i])),
                  zip::ArchiveOk);
        // Taken at i = 1, the first compressed entry; from i = 2 on, the comparison below shows
        // that the address stays the same.
        if (state == nullptr) {
            state = writer.compressor();
            ASSERT_NE(state, nullptr);
        }
        EXPECT_EQ(writer.compressor(), state) << "the state is made once";
        expected.emplace_back(sources[i].entryName, sources[i].data);
    }
    ASSERT_EQ(writer.Close(), zip::ArchiveOk);
    ziptest::ExpectForReaders(archivePath, expected);
    const auto archive = ziptest::ReadBackAndCompare(archivePath, expected);
    // The loop below indexes the entries by source number, so a shorter archive has to stop the
    // test here.
    ASSERT_EQ(archive.entries.size(), sources.size());
    for (std::size_t i = 1; i < sources.size(); ++i) {
        // Correct unpacked data is not enough: leftover state could change the matches chosen and
        // still unpack correctly, so the raw bytes are compared.
        EXPECT_TRUE(archive.entries[i].raw == RawDataAlone(paths[i], sources[i].entryName))
            << sources[i].entryName << " differs from its archive alone";
    }
}

} // namespace
