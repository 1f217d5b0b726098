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

    // The folder as the collection code builds it: the root, then `subfolder` appended.
    platform::PathBuffer Folder(const char16_t* subfolder = nullptr) const {
        platform::PathBuffer folder;
        EXPECT_TRUE(folder.Assign(platform::FromUtf8(root_.u8string())));
        if (subfolder != nullptr) {
            EXPECT_TRUE(platform::AppendPath(folder, subfolder));
        }
        return folder;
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
    platform::FolderSearch search(Folder(), u"*.erl");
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
    platform::FolderSearch search(Folder(), u"*.erl");
    ASSERT_TRUE(search.Valid());
    EXPECT_EQ(search.Current().name, u"로그 1.erl");
    EXPECT_FALSE(search.Next());
    EXPECT_EQ(search.Current().name, u"로그 1.erl") << "a failed Next keeps the last match";
}

TEST_F(FolderSearchTest, IsInvalidWhenNothingMatches) {
    MakeFile("a.txt");
    MakeFolder("erl");
    platform::FolderSearch search(Folder(), u"*.erl");
    EXPECT_FALSE(search.Valid());
    EXPECT_FALSE(search.Next());
}

TEST_F(FolderSearchTest, IsInvalidForAMissingFolder) {
    platform::FolderSearch search(Folder(u"missing"), u"*.erl");
    EXPECT_FALSE(search.Valid());
}

// The folder and the wildcard name are joined once, into the pattern a message shows; a folder
// that fits but leaves no room for the name is not searched at all, never cut.
TEST_F(FolderSearchTest, SearchesACatalogueSubfolderUnderItsJoinedPattern) {
    MakeFolder("bin/GameGuard");
    std::ofstream(root_ / "bin" / "GameGuard" / "npgl.erl") << "x";
    const platform::PathBuffer folder = Folder(u"bin\\GameGuard");
    platform::FolderSearch search(folder, u"*.erl");
    ASSERT_TRUE(search.Valid()) << platform::ToUtf8(folder.view());
    EXPECT_EQ(search.Current().name, u"npgl.erl");
    EXPECT_EQ(search.folder().view(), folder.view());
    platform::PathBuffer pattern = folder;
    ASSERT_TRUE(platform::AppendPath(pattern, u"*.erl"));
    EXPECT_EQ(search.pattern().view(), pattern.view());

    platform::PathBuffer full = folder;
    ASSERT_TRUE(
        full.AppendWhole(std::u16string(platform::kMaxPath - 3 - folder.view().size(), u'x')));
    const platform::FolderSearch tooLong(full, u"*.erl");
    EXPECT_TRUE(tooLong.pattern().empty());
    EXPECT_FALSE(tooLong.Valid());
}

} // namespace
