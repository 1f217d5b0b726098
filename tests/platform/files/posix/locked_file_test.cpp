// What a Linux folder may hold at an archive's name, and programs that race for it: an archive is
// created only as a new file of its own, never through a link at its name, and never in place of
// a file another program is writing; a file whose writer died is replaced as usual.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file.h"
#include "platform/system_error.h"
#include "platform/text/text.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kVictimBytes = "someone else's file";
const std::string kOldBytes = "an archive of an earlier run";

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::u16string Seam(const fs::path& path) {
    return platform::FromUtf8(path.string());
}

bool WriteAll(platform::File& file, const std::string& bytes) {
    const auto count = static_cast<std::uint32_t>(bytes.size());
    return file.Write(bytes.data(), count) == count;
}

// A program of our own that created the archive and writes it, in a process of its own; it is
// stopped, killed or left running as a case needs, and never outlives the case.
class OtherRun {
public:
    explicit OtherRun(const fs::path& archive) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const auto file = platform::SystemFiles().CreateForWrite(Seam(archive));
            const char state = file && WriteAll(*file, kOldBytes) ? 'w' : 'f';
            if (::write(ready[1], &state, 1) != 1) {
                ::_exit(1);
            }
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char state = 0;
        writing_ = pid_ > 0 && ::read(ready[0], &state, 1) == 1 && state == 'w';
        ::close(ready[0]);
    }
    ~OtherRun() { Kill(); }
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;

    bool writing() const { return writing_; }
    void Stop() { ::kill(pid_, SIGSTOP); }
    // Killed as a user or the system kills a program: it never closes anything itself.
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool writing_ = false;
};

// What stands at the archive's name when a run begins.
struct Scene {
    fs::path archive;
    fs::path victim; // a file of someone else's that nothing may change
    std::unique_ptr<platform::File> heldHere;
    std::unique_ptr<OtherRun> other;
};

struct NameCase {
    const char* what;
    std::function<void(Scene&)> make;
    std::uint32_t reason; // 0: the name is ours afterwards
    // What must be left at the name after a refusal: the bytes of the file there, if any.
    std::string keptBytes;
};

std::vector<NameCase> NameCases() {
    return {
        {"nothing", [](Scene&) {}, 0, ""},
        {"an earlier archive", [](Scene& s) { WriteWhole(s.archive, kOldBytes); }, 0, ""},
        {"an earlier archive that may be written but not read",
         [](Scene& s) {
             WriteWhole(s.archive, kOldBytes);
             fs::permissions(s.archive, fs::perms::owner_write);
         },
         0, ""},
        {"an archive another program writes",
         [](Scene& s) {
             s.heldHere = platform::SystemFiles().CreateForWrite(Seam(s.archive));
             ASSERT_TRUE(s.heldHere && WriteAll(*s.heldHere, kOldBytes));
         },
         platform::kFileInUse, kOldBytes},
        {"an archive another process writes, stopped",
         [](Scene& s) {
             s.other = std::make_unique<OtherRun>(s.archive);
             ASSERT_TRUE(s.other->writing());
             s.other->Stop();
         },
         platform::kFileInUse, kOldBytes},
        {"what a killed process left",
         [](Scene& s) {
             OtherRun killed(s.archive);
             ASSERT_TRUE(killed.writing());
             killed.Kill();
         },
         0, ""},
        {"a symbolic link to someone else's file",
         [](Scene& s) { fs::create_symlink(s.victim, s.archive); }, platform::kPathIsLink, ""},
        {"a symbolic link to nowhere",
         [](Scene& s) { fs::create_symlink(s.victim.string() + ".new", s.archive); },
         platform::kPathIsLink, ""},
        {"a hard link to someone else's file",
         [](Scene& s) { fs::create_hard_link(s.victim, s.archive); }, 0, ""},
        {"a folder", [](Scene& s) { fs::create_directory(s.archive); },
         static_cast<std::uint32_t>(EISDIR), ""},
        {"a pipe", [](Scene& s) { ASSERT_EQ(::mkfifo(s.archive.c_str(), 0600), 0); },
         platform::kNotAnOrdinaryFile, ""},
    };
}

Scene MakeScene(const fs::path& folder, const NameCase& c) {
    fs::create_directories(folder);
    Scene scene{folder / "archive.zip", folder / "victim", nullptr, nullptr};
    WriteWhole(scene.victim, kVictimBytes);
    c.make(scene);
    return scene;
}

TEST(LockedFile, WhatHasTheArchivesNameDecidesWhetherItIsReplaced) {
    const fs::path root = testsupport::FreshScratchFolder("locked_file");
    int index = 0;
    for (const NameCase& c : NameCases()) {
        SCOPED_TRACE(c.what);
        const fs::path folder = root / std::to_string(index++);

        Scene created = MakeScene(folder / "create", c);
        const fs::file_status before = fs::symlink_status(created.archive);
        platform::ClearSystemError();
        auto file = platform::SystemFiles().CreateForWrite(Seam(created.archive));
        const std::uint32_t createReason = file ? 0 : platform::LastSystemError();
        EXPECT_EQ(createReason, c.reason);
        if (file) {
            ASSERT_TRUE(WriteAll(*file, "new"));
            file.reset();
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(created.archive)));
            EXPECT_EQ(ReadWhole(created.archive), "new");
        } else {
            EXPECT_EQ(fs::symlink_status(created.archive).type(), before.type());
        }
        created.other.reset();
        created.heldHere.reset();
        if (!c.keptBytes.empty()) {
            EXPECT_EQ(ReadWhole(created.archive), c.keptBytes);
        }
        EXPECT_EQ(ReadWhole(created.victim), kVictimBytes);
        EXPECT_FALSE(fs::exists(created.victim.string() + ".new"));

        Scene deleted = MakeScene(folder / "delete", c);
        const bool anything = fs::exists(fs::symlink_status(deleted.archive));
        platform::ClearSystemError();
        const bool gone = platform::DeleteFileW(Seam(deleted.archive));
        const std::uint32_t deleteReason = gone ? 0 : platform::LastSystemError();
        EXPECT_EQ(deleteReason, anything ? c.reason : static_cast<std::uint32_t>(ENOENT));
        EXPECT_EQ(fs::exists(fs::symlink_status(deleted.archive)), anything && !gone);
        deleted.other.reset();
        deleted.heldHere.reset();
        if (!c.keptBytes.empty()) {
            EXPECT_EQ(ReadWhole(deleted.archive), c.keptBytes);
        }
        EXPECT_EQ(ReadWhole(deleted.victim), kVictimBytes);
    }
}

// Two runs started together for one archive, over and over for a bounded time: each round exactly
// one of them gets the archive, the other is told that it is in use, and the file holds what the
// one that got it wrote.
TEST(LockedFile, TwoRunsAtOnceNeverBothGetTheArchive) {
    const fs::path archive = testsupport::FreshScratchFolder("locked_file") / "archive.zip";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int rounds = 0;
    while (rounds < 20 || (std::chrono::steady_clock::now() < deadline && rounds < 2000)) {
        ++rounds;
        std::atomic<int> arrived{0};
        std::atomic<int> attempted{0};
        std::unique_ptr<platform::File> got[2];
        std::uint32_t reasons[2] = {0, 0};
        auto run = [&](int who) {
            ++arrived;
            while (arrived.load() < 2) {
            }
            // Each run deletes what it finds, then creates, as the console run does.
            platform::DeleteFileW(Seam(archive));
            platform::ClearSystemError();
            got[who] = platform::SystemFiles().CreateForWrite(Seam(archive));
            reasons[who] = got[who] ? 0 : platform::LastSystemError();
            if (got[who]) {
                WriteAll(*got[who], who == 0 ? "first" : "second");
            }
            ++attempted;
            // Each holds its archive until both have tried.
            while (attempted.load() < 2) {
            }
            got[who].reset();
        };
        std::thread other(run, 1);
        run(0);
        other.join();
        const int winners = (reasons[0] == 0) + (reasons[1] == 0);
        ASSERT_EQ(winners, 1) << "round " << rounds << ": reasons " << reasons[0] << " and "
                              << reasons[1];
        const int loser = reasons[0] == 0 ? 1 : 0;
        ASSERT_EQ(reasons[loser], platform::kFileInUse) << "round " << rounds;
        ASSERT_EQ(ReadWhole(archive), loser == 1 ? "first" : "second") << "round " << rounds;
    }
}

// Someone keeps planting a link at the archive's name between a run's deletion and its creation,
// for a bounded time: no write ever reaches the file the link leads to, and each run either gets
// a file of its own or is refused because of the link.
TEST(LockedFile, ALinkPlantedWhileTheArchiveIsCreatedIsNeverFollowed) {
    const fs::path folder = testsupport::FreshScratchFolder("locked_file");
    const fs::path archive = folder / "archive.zip";
    const fs::path victim = folder / "victim";
    WriteWhole(victim, kVictimBytes);

    std::atomic<bool> planting{true};
    std::thread planter([&] {
        while (planting.load()) {
            ::symlink(victim.c_str(), archive.c_str());
            std::this_thread::yield();
            // Some links stay, some are taken away again before the run looks.
            ::unlink(archive.c_str());
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int created = 0;
    int refused = 0;
    std::vector<std::uint32_t> otherReasons;
    while (std::chrono::steady_clock::now() < deadline) {
        platform::DeleteFileW(Seam(archive));
        platform::ClearSystemError();
        auto file = platform::SystemFiles().CreateForWrite(Seam(archive));
        if (file) {
            ++created;
            WriteAll(*file, "archive bytes");
        } else if (platform::LastSystemError() == platform::kPathIsLink) {
            ++refused;
        } else {
            otherReasons.push_back(platform::LastSystemError());
        }
    }
    planting = false;
    planter.join();
    EXPECT_EQ(ReadWhole(victim), kVictimBytes);
    for (const std::uint32_t reason : otherReasons) {
        ADD_FAILURE() << "a run failed with reason " << reason;
    }
    EXPECT_GT(created + refused, 0);
    std::printf("%d archives created, %d refused because of a link\n", created, refused);
}

} // namespace
