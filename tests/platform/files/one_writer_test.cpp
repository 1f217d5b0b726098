// A file created for writing has one writer: while it is open, another creation or a deletion at
// its name fails with a reason and leaves its bytes alone; once it is closed, it is replaced as
// any other file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/files/file.h"
#include "platform/system_error.h"
#include "platform/text/text.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::u16string Seam(const fs::path& path) {
    return platform::FromUtf8(path.u8string());
}

bool WriteAll(platform::File& file, const std::string& bytes) {
    const auto count = static_cast<std::uint32_t>(bytes.size());
    return file.Write(bytes.data(), count) == count;
}

TEST(OneWriter, AFileBeingWrittenIsNeitherReplacedNorDeletedAndTheRefusalSaysWhy) {
    const fs::path archive = testsupport::FreshScratchFolder("one_writer") / "archive.zip";
    {
        const auto writer = platform::SystemFiles().CreateForWrite(Seam(archive));
        ASSERT_TRUE(writer);
        ASSERT_TRUE(WriteAll(*writer, "first run's bytes"));

        platform::ClearSystemError();
        EXPECT_FALSE(platform::SystemFiles().CreateForWrite(Seam(archive)));
        const std::uint32_t createReason = platform::LastSystemError();
        EXPECT_FALSE(platform::SystemErrorText(createReason).empty()) << createReason;

        platform::ClearSystemError();
        EXPECT_FALSE(platform::DeleteFileW(Seam(archive)));
        const std::uint32_t deleteReason = platform::LastSystemError();
        EXPECT_FALSE(platform::SystemErrorText(deleteReason).empty()) << deleteReason;

        // The first writer goes on where it was.
        ASSERT_TRUE(WriteAll(*writer, ", and more"));
    }
    EXPECT_EQ(ReadWhole(archive), "first run's bytes, and more");

    // Closed, it is a file like any other: replaced by the next creation.
    {
        const auto next = platform::SystemFiles().CreateForWrite(Seam(archive));
        ASSERT_TRUE(next);
        ASSERT_TRUE(WriteAll(*next, "second"));
    }
    EXPECT_EQ(ReadWhole(archive), "second");
    EXPECT_TRUE(platform::DeleteFileW(Seam(archive)));
    EXPECT_FALSE(fs::exists(archive));
}

} // namespace
