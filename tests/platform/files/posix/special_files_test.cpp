// What a Linux folder can hold besides files and folders: links, pipes and sockets. A search sees
// a link as what it names, as Windows sees a link's target; only ordinary files are ever opened
// for reading, and anything else is refused at once rather than waited for.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "platform/files/file.h"
#include "platform/files/folder_search.h"
#include "platform/system_error.h"
#include "platform/text/text.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class SpecialFilesTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::FreshScratchFolder("special_files");
        fs::create_directories(root_ / "folder.erl");
        std::ofstream(root_ / "file.erl") << "x";
        fs::create_symlink(root_ / "folder.erl", root_ / "to_folder.erl");
        fs::create_symlink(root_ / "file.erl", root_ / "to_file.erl");
        fs::create_symlink(root_ / "nowhere", root_ / "dangling.erl");
        // Opening a terminal can fail of its own (no controlling terminal) or make it the
        // program's; it must not be opened at all.
        fs::create_symlink("/dev/tty", root_ / "to_tty.erl");
        fs::create_symlink("/dev/zero", root_ / "to_zero.erl");
        ASSERT_EQ(::mkfifo(Path("pipe.erl").c_str(), 0600), 0);
        MakeSocket("socket.erl");
    }

    void TearDown() override {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }

    std::string Path(const std::string& name) const { return (root_ / name).string(); }

    // Bound by a name relative to the folder: a socket's whole path may not be longer than 107
    // bytes, which a scratch folder can be.
    void MakeSocket(const std::string& name) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket_, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, name.c_str());
        const fs::path before = fs::current_path();
        fs::current_path(root_);
        const int bound = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fs::current_path(before);
        ASSERT_EQ(bound, 0);
    }

    fs::path root_;
    int socket_ = -1;
};

TEST_F(SpecialFilesTest, ASearchSeesALinkAsWhatItNames) {
    platform::PathBuffer folder;
    ASSERT_TRUE(folder.Assign(platform::FromUtf8(root_.string())));
    platform::FolderSearch search(folder, u"*.erl");
    std::map<std::string, std::uint32_t> found;
    for (bool more = search.Valid(); more; more = search.Next()) {
        found[platform::ToUtf8(search.Current().name)] = search.Current().attributes;
    }
    const std::map<std::string, std::uint32_t> expected = {
        {"folder.erl", platform::kFileAttributeDirectory},
        {"to_folder.erl", platform::kFileAttributeDirectory},
        {"file.erl", platform::kFileAttributeNormal},
        {"to_file.erl", platform::kFileAttributeNormal},
        {"dangling.erl", platform::kFileAttributeNormal},
        {"to_tty.erl", platform::kFileAttributeNormal},
        {"to_zero.erl", platform::kFileAttributeNormal},
        {"pipe.erl", platform::kFileAttributeNormal},
        {"socket.erl", platform::kFileAttributeNormal},
    };
    EXPECT_EQ(found, expected);
}

TEST_F(SpecialFilesTest, OnlyOrdinaryFilesOpenForReadingAndNothingElseIsWaitedFor) {
    struct Case {
        const char* name;
        std::uint32_t reason; // 0: opens
    };
    const Case cases[] = {
        {"file.erl", 0},
        {"to_file.erl", 0},
        {"pipe.erl", platform::kNotAnOrdinaryFile},
        {"socket.erl", platform::kNotAnOrdinaryFile},
        {"to_tty.erl", platform::kNotAnOrdinaryFile},
        {"to_zero.erl", platform::kNotAnOrdinaryFile},
        {"folder.erl", static_cast<std::uint32_t>(EISDIR)},
        {"to_folder.erl", static_cast<std::uint32_t>(EISDIR)},
        {"dangling.erl", static_cast<std::uint32_t>(ENOENT)},
    };
    for (const Case& c : cases) {
        platform::ClearSystemError();
        const auto file = platform::SystemFiles().OpenForRead(platform::FromUtf8(Path(c.name)));
        EXPECT_EQ(file != nullptr, c.reason == 0) << c.name;
        if (c.reason != 0) {
            EXPECT_EQ(platform::LastSystemError(), c.reason) << c.name;
        }
    }
    EXPECT_EQ(platform::SystemErrorText(platform::kNotAnOrdinaryFile), u"not an ordinary file");
}

// A writer waiting in a pipe's opening goes on as soon as anyone opens the pipe for reading: a
// refusal that opened the pipe first would have woken it, and handed it a reader that is gone.
TEST_F(SpecialFilesTest, APipeIsRefusedWithoutBeingOpened) {
    std::atomic<bool> writerOpened{false};
    const std::string pipe = Path("pipe.erl");
    std::thread writer([&] {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        writerOpened = true;
        if (fd >= 0) {
            ::close(fd);
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(platform::SystemFiles().OpenForRead(platform::FromUtf8(pipe)), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const bool woken = writerOpened;
    // Lets the writer go.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (reader >= 0) {
        ::close(reader);
    }
    EXPECT_FALSE(woken) << "the pipe was opened";
}

} // namespace
