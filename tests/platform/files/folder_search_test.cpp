// Folder search over a real folder, on both systems: what matches, what a folder looks like, and
// the invalid search for a missing folder or no match.
#include "platform/files/folder_search.h"

#include "platform/paths/path_append.h"
#include "platform/text/text.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

class FolderSearchTest : public testing::Test {
protected:
    void SetUp() override { root_ = testsupport::FreshScratchFolder("folder_search"); }

    void MakeFile(const std::string& name) { std::ofstream(root_ / fs::u8path(name)) << "x"; }
    void MakeFolder(const std::string& name) { fs::create_directories(root_ / fs::u8path(name)); }

    // The pattern as the collection code builds it: the folder, then the name pattern appended.
    std::u16string Pattern(const char16_t* namePattern) const {
        char16_t buffer[platform::kMaxPath] = {};
        const std::u16string folder = platform::FromUtf8(root_.u8string());
        folder.copy(buffer, folder.size());
        platform::AppendPath(buffer, namePattern);
        return buffer;
    }

    // Every match, name to attributes.
    static std::map<std::string, std::uint32_t> All(platform::FolderSearch& search) {
        std::map<std::string, std::uint32_t> found;
        if (!search.Valid()) {
            return found;
        }
        do {
            found[platform::ToUtf8(search.Current().name)] = search.Current().attributes;
        } while (search.Next());
        return found;
    }

    fs::path root_;
};

TEST_F(FolderSearchTest, FindsMatchesWithoutRegardToCaseAndMarksFolders) {
    MakeFile("a.erl");
    MakeFile("B.ERL");
    MakeFile("c.erl.txt");
    MakeFile("d.txt");
    MakeFolder("sub.erl");
    platform::FolderSearch search(Pattern(u"*.erl"));
    ASSERT_TRUE(search.Valid());
    const auto found = All(search);
    ASSERT_EQ(found.size(), 3u);
    ASSERT_EQ(found.count("a.erl"), 1u);
    ASSERT_EQ(found.count("B.ERL"), 1u);
    ASSERT_EQ(found.count("sub.erl"), 1u);
    EXPECT_EQ(found.at("a.erl") & platform::kFileAttributeDirectory, 0u);
    EXPECT_EQ(found.at("B.ERL") & platform::kFileAttributeDirectory, 0u);
    EXPECT_NE(found.at("sub.erl") & platform::kFileAttributeDirectory, 0u);
}

TEST_F(FolderSearchTest, GivesBareNamesOfNonAsciiFiles) {
    MakeFile(u8"로그 1.erl");
    platform::FolderSearch search(Pattern(u"*.erl"));
    ASSERT_TRUE(search.Valid());
    EXPECT_EQ(search.Current().name, u"로그 1.erl");
    EXPECT_FALSE(search.Next());
    EXPECT_EQ(search.Current().name, u"로그 1.erl") << "a failed Next keeps the last match";
}

TEST_F(FolderSearchTest, IsInvalidWhenNothingMatches) {
    MakeFile("a.txt");
    MakeFolder("erl");
    platform::FolderSearch search(Pattern(u"*.erl"));
    EXPECT_FALSE(search.Valid());
    EXPECT_FALSE(search.Next());
}

TEST_F(FolderSearchTest, IsInvalidForAMissingFolder) {
    platform::FolderSearch search(Pattern(u"missing\\*.erl"));
    EXPECT_FALSE(search.Valid());
}

TEST_F(FolderSearchTest, SearchesACatalogueSubfolder) {
    MakeFolder("bin/GameGuard");
    std::ofstream(root_ / "bin" / "GameGuard" / "npgl.erl") << "x";
    char16_t folder[platform::kMaxPath] = {};
    const std::u16string base = platform::FromUtf8(root_.u8string());
    base.copy(folder, base.size());
    platform::AppendPath(folder, u"bin\\GameGuard");
    platform::AppendPath(folder, u"*.erl");
    platform::FolderSearch search(folder);
    ASSERT_TRUE(search.Valid()) << platform::ToUtf8(folder);
    EXPECT_EQ(search.Current().name, u"npgl.erl");
}

} // namespace
