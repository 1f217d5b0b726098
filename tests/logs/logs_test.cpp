// The collection step: where a game's logs are looked for, when that is refused rather than cut
// to some other folder, and how the files found are numbered and told, on a real folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "logs/add_logs.h"
#include "logs/log_folder.h"
#include "platform/paths/path_buffer.h"
#include "platform/text/text.h"
#include "tests/support/archive_reading.h"
#include "tests/support/scratch_folder.h"
#include "zip/archive.h"
#include "zip/parallel/parallel_entries.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an emptied scratch folder in root_, with helpers that build paths under it,
// write files there and read the archive back. The first test checks how LogFolder turns an
// install folder and a subfolder into an outcome. The second runs AddLogs over a found folder and
// compares what the callback was told, and what the archive holds, with a separate search of the
// same folder.
class LogsTest : public testing::Test {
protected:
    void SetUp() override { root_ = testsupport::FreshScratchFolder("logs"); }

    // Tests write relative paths with forward slashes; make_preferred turns them into the system's
    // own separator before the path becomes UTF-16.
    std::u16string Path(const std::string& relative) const {
        return platform::FromUtf8((root_ / fs::u8path(relative)).make_preferred().u8string());
    }

    // Parent folders are made on demand. The stream is a temporary, so the file is flushed and
    // closed when the statement ends, before a search or an archive reads it.
    void WriteFile(const std::string& relative, const std::string& content) {
        const fs::path path = root_ / fs::u8path(relative);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    static testsupport::Bytes ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return testsupport::Bytes(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root_;
};

TEST_F(LogsTest, TheLogFolderIsFoundOrRefusedWholeNeverCut) {
    WriteFile("install/sub/GameGuard/a.erl", "a");
    // This folder exists but holds no log, whereas "gone" is never created; both must come out as
    // NotFound.
    fs::create_directories(root_ / "install" / "empty" / "GameGuard");
    // Long enough that the folder fits a path buffer but not with the pattern after it.
    const std::string almost(platform::kMaxPath - Path("install").size() - 6, 'x');
    struct Case {
        const char* what;
        std::u16string install;
        const char* subfolder;
        logs::LogFolder::Outcome outcome;
        // Whether folder() is filled in, which does not follow from the outcome: a PathTooLong
        // folder is still known when only the pattern failed to fit.
        bool folderKnown;
    };
    // In the last row the joined folder takes kMaxPath - 5 characters: the install path, a
    // separator and the x's. The separator and "*.erl" add six more, giving kMaxPath + 1, so only
    // the pattern is refused.
    const Case cases[] = {
        {"logs there", Path("install"), "sub\\GameGuard", logs::LogFolder::Outcome::Found, true},
        {"no subfolder: the install folder itself", Path("install/sub/GameGuard"), nullptr,
         logs::LogFolder::Outcome::Found, true},
        {"a folder without logs", Path("install"), "empty\\GameGuard",
         logs::LogFolder::Outcome::NotFound, true},
        {"a missing folder", Path("install"), "gone\\GameGuard", logs::LogFolder::Outcome::NotFound,
         true},
        {"an install folder too long", std::u16string(platform::kMaxPath, u'x'), "sub",
         logs::LogFolder::Outcome::PathTooLong, false},
        {"a folder too long for its pattern", Path("install"), almost.c_str(),
         logs::LogFolder::Outcome::PathTooLong, true},
    };
    for (const Case& c : cases) {
        logs::LogFolder folder(c.install, c.subfolder);
        EXPECT_EQ(folder.outcome(), c.outcome) << c.what;
        EXPECT_EQ(folder.installFolder(), c.install) << c.what;
        EXPECT_EQ(!folder.folder().empty(), c.folderKnown) << c.what;
        if (c.outcome == logs::LogFolder::Outcome::Found) {
            const std::u16string& pattern = folder.pattern();
            EXPECT_EQ(pattern.compare(0, folder.folder().size(), folder.folder()), 0) << c.what;
            EXPECT_EQ(pattern.substr(pattern.size() - 5), u"*.erl") << c.what;
        } else if (c.outcome == logs::LogFolder::Outcome::PathTooLong) {
            EXPECT_TRUE(folder.pattern().empty()) << c.what;
        }
    }
    // A NotFound result also carries the system's reason, kept in the object for a later message.
    logs::LogFolder missing(Path("install"), "gone\\GameGuard");
    EXPECT_NE(missing.systemError(), 0u);
}

// Folders named like logs get neither a number nor a word; every file is told once, in the
// search's order, with its number, its bare name and its path.
TEST_F(LogsTest, EveryFileIsToldInTheSearchsOrderWithItsNumber) {
    for (const char* name : {"a.erl", "b.erl", "c.erl"}) {
        // Each file's content names the file, so an entry stored under another log's name would
        // show up in the last loop.
        WriteFile(std::string("install/GameGuard/") + name, std::string("content of ") + name);
    }
    fs::create_directories(root_ / "install" / "GameGuard" / "folder.erl");
    logs::LogFolder folder(Path("install"), "GameGuard");
    ASSERT_EQ(folder.outcome(), logs::LogFolder::Outcome::Found);
    std::vector<std::u16string> searched;
    {
        // A search moves forward as it is read, so the expected order comes from a second
        // LogFolder and leaves the first one's search untouched for AddLogs.
        logs::LogFolder again(Path("install"), "GameGuard");
        // A found search already stands on its first match, so the body runs once before Next is
        // called.
        for (bool more = true; more; more = again.search().Next()) {
            if ((again.search().Current().attributes & platform::kFileAttributeDirectory) == 0) {
                searched.push_back(again.search().Current().name);
            }
        }
    }

    zip::ArchiveHandle* archive = zip::CreateArchive(Path("logs.zip"));
    ASSERT_NE(archive, nullptr);
    std::vector<logs::FoundLog> told;
    {
        // The inner block destroys entries before the archive it writes to is closed. The
        // callback's told is declared outside, so it outlives entries.
        zip::ParallelEntries entries(archive, zip::ParallelEntries::AfterFailure::GoOn, 2);
        logs::AddLogs(folder.search(), entries,
                      [&told](const logs::FoundLog& log, const zip::EntryOutcome& outcome) {
                          EXPECT_EQ(outcome.result, zip::ArchiveOk);
                          told.push_back(log);
                      });
    }
    EXPECT_EQ(zip::CloseArchive(archive), zip::ArchiveOk);
    // The three logs, whatever order the system lists them in: never a folder, never nothing.
    std::vector<std::u16string> sorted = searched;
    // Only this copy is sorted; searched keeps the listing order that the numbers and entries are
    // compared with.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::u16string>{u"a.erl", u"b.erl", u"c.erl"}));
    ASSERT_EQ(told.size(), searched.size());
    for (std::size_t i = 0; i < told.size(); ++i) {
        // Numbers start at 0 and skip nothing for the folder: were folder.erl listed second, the
        // three files would still get 0, 1 and 2.
        EXPECT_EQ(told[i].number, static_cast<int>(i));
        EXPECT_EQ(told[i].name, searched[i]);
        EXPECT_EQ(told[i].path.substr(told[i].path.size() - told[i].name.size()), told[i].name);
        EXPECT_EQ(told[i].path.compare(0, folder.folder().size(), folder.folder()), 0);
    }
    const testsupport::ReadArchive read = testsupport::ParseArchive(ReadAll(root_ / "logs.zip"));
    EXPECT_EQ(read.problem, "");
    ASSERT_EQ(read.entries.size(), searched.size());
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        const std::string name = platform::ToUtf8(searched[i]);
        // Entries must stand in the archive in search order too, even though they are added
        // through ParallelEntries.
        EXPECT_EQ(read.entries[i].central.name, name);
        const std::string content = "content of " + name;
        EXPECT_EQ(std::string(read.entries[i].data.begin(), read.entries[i].data.end()), content);
    }
}

} // namespace
