// The registry file of the Linux port as RegistryKey reaches it: where it is, what a damaged file
// does, and that adding a key keeps the rest of the file and the keys other processes add.
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "errors/exception.h"
#include "platform/registry/registry.h"
#include "platform/registry/store/registry_file.h"
#include "platform/registry/store/registry_store.h"
#include "platform/text/text.h"
#include "registry/registry_key.h"

namespace {

namespace store = platform::registry_store;
using platform::ToUtf8;

// These tests drive RegistryKey against a file on disk and then compare that file's raw bytes with
// what was there before. The fixture gives each test a new folder and points KESTRO_REGISTRY at a
// path in it, so the variable is the only link between a test and the registry it reaches. A key
// opened without the read-only flag is created when missing, which is why many tests expect
// NotFoundException for the absent value and then find a new section in the file. Further tests
// race processes and threads over one file, and the last calls StorePath directly, outside the
// fixture.
const std::string kHeader = "Windows Registry Editor Version 5.00\n";

// A file that is missing or cannot be opened reads as an empty string. Binary mode keeps CRLF and
// UTF-16 bytes as they are.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The stream closes on return, so the bytes have reached the file
// before the registry opens it.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// access follows links, so a dangling link counts as missing.
bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// A folder of the test's own holding the registry file that KESTRO_REGISTRY names.
class RegistryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("KESTRO_TEST_TMP");
        // An empty variable counts as unset, so the folder never lands in the root directory.
        std::string base = tmp && *tmp ? tmp : "/tmp";
        ::mkdir(base.c_str(), 0755);
        folder = base + "/registry-file-XXXXXX";
        // mkdtemp replaces the six X's inside the string itself, so the file path can be built
        // only after this call.
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        // Only the path is set here. Each test decides whether a file, a folder, a link or nothing
        // stands there.
        file = folder + "/registry.reg";
        ::setenv("KESTRO_REGISTRY", file.c_str(), 1);
    }
    // The folder must be writable again before its entries can be deleted, since one test leaves
    // it at mode 0555.
    void TearDown() override {
        ::unsetenv("KESTRO_REGISTRY");
        ::chmod(folder.c_str(), 0755);
        const std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Opens for writing, so a missing key is added to the file first and the read then throws
    // NotFoundException because the new key has no BaseDir. A NotFoundException from here
    // therefore says nothing about whether the file changed.
    static std::u16string ReadBaseDir(const std::u16string& subKey) {
        RegistryKey key(platform::kHkeyLocalMachine, subKey);
        return key.ReadString(u"BaseDir");
    }

    std::string folder;
    std::string file;
};

TEST_F(RegistryFileTest, DamagedFileFailsTheOpenSaysWhyAndIsLeftAlone) {
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"bad header\n", "line 1"},
        {kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TKT]\n\"BaseDir\"=\"C:\\Games\"\n", "line 3"},
        {kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TKT]\n\"BaseDir\"=hex(1):4\xff\n", "UTF-8"},
        {std::string("W\0i\0n\0", 6), "byte-order mark"},
    };
    const std::u16string message = u"Cannot open registry key: HKEY_LOCAL_MACHINE\\SOFTWARE\\TKT";
    for (const auto& [bytes, reason] : damaged) {
        SCOPED_TRACE(reason);
        WriteFile(file, bytes);
        try {
            // The same damage gives SystemException when opening for writing and NotFoundException
            // when opening read-only. Code and message are equal in both cases.
            RegistryKey key(platform::kHkeyLocalMachine, u"SOFTWARE\\TKT");
            key.ReadString(u"BaseDir");
            ADD_FAILURE() << "a damaged file was read";
        } catch (const SystemException& e) {
            EXPECT_EQ(e.code(), 2001);
            EXPECT_EQ(ToUtf8(e.message()), ToUtf8(message));
        }
        try {
            RegistryKey key(platform::kHkeyLocalMachine, u"SOFTWARE\\TKT", true);
            key.Open();
            ADD_FAILURE() << "a damaged file was opened";
        } catch (const NotFoundException& e) {
            EXPECT_EQ(e.code(), 2001);
            EXPECT_EQ(ToUtf8(e.message()), ToUtf8(message));
        }
        // The exception's message names only the key. The file and the reason are reported through
        // this separate text.
        const std::string problem = ToUtf8(platform::RegistryLastProblem());
        EXPECT_NE(problem.find(file), std::string::npos) << problem;
        EXPECT_NE(problem.find(reason), std::string::npos) << problem;
        EXPECT_EQ(ReadFile(file), bytes);
        EXPECT_FALSE(Exists(file + ".lock")); // the create path gave up before locking
    }
}

TEST_F(RegistryFileTest, FileThatCannotBeReadFailsTheOpen) {
    // A directory blocks reading even for the superuser, whom permission bits would not stop.
    ASSERT_EQ(::mkdir(file.c_str(), 0755), 0); // a folder where the file should be
    RegistryKey key(platform::kHkeyLocalMachine, u"SOFTWARE\\TKT");
    EXPECT_THROW(key.Open(), SystemException);
    EXPECT_NE(ToUtf8(platform::RegistryLastProblem()).find(file), std::string::npos);
}

TEST_F(RegistryFileTest, LockThatCannotBeTakenFailsTheCreate) {
    WriteFile(file, kHeader);
    // The registry file itself is sound here and lacks the key, so the open gets as far as
    // creating it and fails only at the lock.
    ASSERT_EQ(::mkdir((file + ".lock").c_str(), 0755), 0);
    RegistryKey key(platform::kHkeyLocalMachine, u"SOFTWARE\\TKT");
    EXPECT_THROW(key.Open(), SystemException);
    EXPECT_NE(ToUtf8(platform::RegistryLastProblem()).find(".lock"), std::string::npos);
    EXPECT_EQ(ReadFile(file), kHeader);
}

// What a child process found when it tried to create a key in a folder it cannot write.
enum class CreateOutcome { Refused, Created, OtherFailure, RightsKept, FileUnreadable, NoReason };

// Takes an int rather than the enum because the status may match no enumerator.
const char* Describe(int outcome) {
    switch (static_cast<CreateOutcome>(outcome)) {
    case CreateOutcome::Refused:
        return "the create failed";
    case CreateOutcome::Created:
        return "the key was created";
    case CreateOutcome::OtherFailure:
        return "the create failed with an unexpected exception";
    case CreateOutcome::RightsKept:
        return "the child could not give up the superuser's rights";
    case CreateOutcome::FileUnreadable:
        return "the child could not read the registry file at all";
    case CreateOutcome::NoReason:
        return "the create failed without naming the folder";
    }
    // Reached for the -1 that stands for a failed fork, a failed wait or a child ended by a
    // signal, and for an exit status outside the list.
    return "the child ended abnormally";
}

// Creates a key in a child process. The superuser writes into any folder, so under it (as CI runs)
// the child first gives up those rights for nobody's, and meets the failure as any user does.
CreateOutcome CreateInChildWithoutWriteRights(const std::string& folder, const std::string& file) {
    // Rights are given up in a child because setuid cannot be undone there. The parent keeps its
    // own and can still clean up the folder.
    const pid_t pid = ::fork();
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        // The order matters: groups first, then the group id, then the user id, because after
        // setuid the process may no longer change its groups.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(static_cast<int>(CreateOutcome::RightsKept));
        // Without this check, a file the child cannot read would also fail the open and pass for
        // the refusal the test is after.
        if (::access(file.c_str(), R_OK) != 0)
            ::_exit(static_cast<int>(CreateOutcome::FileUnreadable));
        // Every path out of the child ends in _exit, so it never returns into the test runner's
        // copy or runs its exit handlers.
        try {
            RegistryKey key(platform::kHkeyLocalMachine, u"SOFTWARE\\TKT");
            key.Open();
        } catch (const SystemException&) {
            // The problem text lives in the child's memory, so it is checked here and only the
            // verdict travels back as the exit status.
            const bool named =
                ToUtf8(platform::RegistryLastProblem()).find(folder) != std::string::npos;
            ::_exit(static_cast<int>(named ? CreateOutcome::Refused : CreateOutcome::NoReason));
        } catch (...) {
            ::_exit(static_cast<int>(CreateOutcome::OtherFailure));
        }
        ::_exit(static_cast<int>(CreateOutcome::Created));
    }
    int status = 0;
    // The fork is tested first because waitpid with -1 would wait for any child.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return static_cast<CreateOutcome>(-1);
    return static_cast<CreateOutcome>(WEXITSTATUS(status));
}

TEST_F(RegistryFileTest, FolderThatCannotBeWrittenFailsTheCreate) {
    if (::geteuid() == 0) {
        // Nobody may not reach the build folder (it may lie below /root): use a folder in /tmp.
        ::rmdir(folder.c_str());
        // The members themselves are replaced, so TearDown removes this folder. The one from SetUp
        // is still empty and can go with a plain rmdir.
        folder = "/tmp/kestro-registry-file-XXXXXX";
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        file = folder + "/registry.reg";
        ::setenv("KESTRO_REGISTRY", file.c_str(), 1);
    }
    WriteFile(file, kHeader);
    // chmod is not subject to the umask, so the child can read the file whatever the umask is.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // mkdtemp makes the folder 0700. Mode 0555 lets another user reach the file and takes the
    // right to add entries from everyone, the owner included.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const CreateOutcome outcome = CreateInChildWithoutWriteRights(folder, file);
    EXPECT_EQ(outcome, CreateOutcome::Refused) << Describe(static_cast<int>(outcome));
    EXPECT_EQ(ReadFile(file), kHeader);
}

TEST_F(RegistryFileTest, MissingFileIsAnEmptyRegistryUntilAKeyIsCreated) {
    // None of the folders in between exist, so creating the key has to make them as well.
    file = folder + "/not/yet/there/registry.reg";
    ::setenv("KESTRO_REGISTRY", file.c_str(), 1);
    // Read-only opening must leave no file behind, unlike the ReadBaseDir call below.
    RegistryKey readOnly(platform::kHkeyLocalMachine, u"SOFTWARE\\TKT", true);
    EXPECT_THROW(readOnly.Open(), NotFoundException);
    EXPECT_FALSE(Exists(file));

    EXPECT_THROW(ReadBaseDir(u"SOFTWARE\\dunmel\\TKT"), NotFoundException);
    EXPECT_EQ(ReadFile(file), kHeader + "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\dunmel\\TKT]\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // A newly made registry file is readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RegistryFileTest, CreatingAKeyKeepsEveryOtherByte) {
    // Comments, odd spacing, CRLF line ends, a missing final line end: all must survive.
    const std::string original = "Windows Registry Editor Version 5.00\r\n"
                                 "; installed by hand\r\n"
                                 "\r\n"
                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\dunmel\\TKT]\r\n"
                                 "\"BaseDir\"=\"C:\\\\Games\\\\TKT\"\r\n"
                                 "  \"Other\" = hex:01,\\\r\n     02\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\X]\r\n"
                                 "@=dword:00000001";
    WriteFile(file, original);
    // A mode other than the 0600 of a new file shows that the existing file's mode is carried
    // over.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

    EXPECT_THROW(ReadBaseDir(u"SOFTWARE\\dunmel\\MKR"), NotFoundException);
    const std::string after = ReadFile(file);
    // The original lacks a final line end, so the first CRLF closes its last line and the second
    // makes the blank line before the section. The added text takes over the file's CRLF style.
    EXPECT_EQ(after, original + "\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\dunmel\\MKR]\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // An existing key, in any case, adds nothing.
    EXPECT_EQ(ReadBaseDir(u"software\\DUNMEL\\tkt"), u"C:\\Games\\TKT");
    // MKR was added by the read above, so this lower-case spelling finds it.
    EXPECT_THROW(ReadBaseDir(u"SOFTWARE\\dunmel\\mkr"), NotFoundException);
    // This key has no section of its own, only keys below it, yet it counts as existing and no
    // section is appended.
    EXPECT_THROW(ReadBaseDir(u"SOFTWARE\\dunmel"), NotFoundException);
    EXPECT_EQ(ReadFile(file), after);
    // No temporary file is left beside it.
    EXPECT_EQ(std::system(("test $(ls -A '" + folder + "' | wc -l) -eq 2").c_str()), 0);
}

TEST_F(RegistryFileTest, Utf16ExportIsReadAndExtendedInUtf16) {
    const std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n"
                                u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\dunmel\\MKR]\r\n"
                                u"\"BaseDir\"=\"D:\\\\\uAC8C\uC784\\\\MKR\"\r\n\r\n";
    std::string bytes = "\xFF\xFE";
    for (const char16_t u : text) {
        // The low byte goes first, as the FF FE mark announces: U+AC8C becomes 8C AC.
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    WriteFile(file, bytes);
    EXPECT_EQ(ReadBaseDir(u"SOFTWARE\\WOW6432Node\\dunmel\\MKR"), u"D:\\\uAC8C\uC784\\MKR");

    EXPECT_THROW(ReadBaseDir(u"SOFTWARE\\\uC0C8"), NotFoundException);
    const std::string after = ReadFile(file);
    // This must stop the test on failure, since the substr below throws if the file has become
    // shorter than the original.
    ASSERT_EQ(after.substr(0, bytes.size()), bytes);
    std::string added;
    // The text already ends with a line end, so a single CRLF suffices for the blank line. No
    // second byte-order mark is expected.
    for (const char16_t u : std::u16string(u"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\\uC0C8]\r\n")) {
        added.push_back(static_cast<char>(u & 0xFF));
        added.push_back(static_cast<char>(u >> 8));
    }
    EXPECT_EQ(after.substr(bytes.size()), added);
    // Reading the old value again shows that the extended file still parses.
    EXPECT_EQ(ReadBaseDir(u"SOFTWARE\\WOW6432Node\\dunmel\\MKR"), u"D:\\\uAC8C\uC784\\MKR");
}

// Whether the file it names exists yet or not, a link stays a link, and the file it leads to
// (through every link on the way) is the one written.
TEST_F(RegistryFileTest, LinkedFileStaysALink) {
    struct Case {
        const char* name;
        bool targetExists;
        // Targets are relative names, so the system resolves them from the folder that holds the
        // link.
        std::vector<std::pair<std::string, std::string>> links; // name, target
    };
    const Case cases[] = {
        {"to a file", true, {{"registry.reg", "real.reg"}}},
        {"dangling", false, {{"registry.reg", "real.reg"}}},
        {"dangling, through another link",
         false,
         {{"registry.reg", "middle.reg"}, {"middle.reg", "real.reg"}}},
    };
    const std::string real = folder + "/real.reg";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // unlink removes a link and not what it leads to, so all three names are cleared for the
        // next case.
        for (const char* name : {"registry.reg", "middle.reg", "real.reg"}) {
            ::unlink((folder + "/" + name).c_str());
        }
        if (c.targetExists) {
            WriteFile(real, kHeader);
        }
        for (const auto& [name, target] : c.links) {
            ASSERT_EQ(::symlink(target.c_str(), (folder + "/" + name).c_str()), 0);
        }
        EXPECT_THROW(ReadBaseDir(u"SOFTWARE\\TKT"), NotFoundException);
        for (const auto& [name, target] : c.links) {
            struct stat info {};
            // lstat describes the link itself, where stat would follow it and report the target.
            ASSERT_EQ(::lstat((folder + "/" + name).c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << name;
        }
        const std::string written = ReadFile(real);
        EXPECT_NE(written.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\TKT]"), std::string::npos)
            << written;
        if (c.targetExists) {
            EXPECT_EQ(written, kHeader + "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TKT]\n");
        }
    }
}

// Each creator adds its own keys through the registry; none may lose another's.
void CreateKeys(int creator, int count) {
    // Names never collide between creators: creator 2 with i = 3 adds SOFTWARE\Race\C2K3.
    for (int i = 0; i < count; ++i) {
        const std::string name =
            "SOFTWARE\\Race\\C" + std::to_string(creator) + "K" + std::to_string(i);
        RegistryKey key(platform::kHkeyLocalMachine, platform::Widen(name));
        key.Open();
    }
}

void ExpectAllKeys(const std::string& file, int creators, int count) {
    const store::ParseResult result = store::Parse(ReadFile(file));
    ASSERT_TRUE(result.ok) << result.problem;
    // The exact count also rules out extra entries: 6 creators with 15 keys give 90, so the parent
    // SOFTWARE\Race is not listed as a key.
    EXPECT_EQ(result.document.keys.size(), size_t(creators * count));
    for (int c = 0; c < creators; ++c) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Race\\C" + std::to_string(c) +
                                     "K" + std::to_string(i);
            EXPECT_TRUE(store::KeyExists(result.document, platform::Widen(name))) << name;
        }
    }
}

TEST_F(RegistryFileTest, ConcurrentProcessesAllKeepTheirKeys) {
    constexpr int kCreators = 6;
    constexpr int kKeys = 15;
    std::vector<pid_t> children;
    for (int c = 0; c < kCreators; ++c) {
        // No registry file exists yet, so the children compete to create it as well as to extend
        // it.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                CreateKeys(c, kKeys);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    // All children must have ended before the file is parsed, or keys still being added would look
    // lost.
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectAllKeys(file, kCreators, kKeys);
}

// Threads need a test of their own because a POSIX fcntl lock belongs to the whole process and
// would not keep them apart.
TEST_F(RegistryFileTest, ConcurrentThreadsAllKeepTheirKeys) {
    constexpr int kCreators = 4;
    constexpr int kKeys = 15;
    std::vector<std::thread> threads;
    for (int c = 0; c < kCreators; ++c)
        threads.emplace_back(CreateKeys, c, kKeys);
    for (std::thread& t : threads)
        t.join();
    ExpectAllKeys(file, kCreators, kKeys);
}

TEST(RegistryFileLocation, FollowsTheEnvironment) {
    struct Case {
        const char* registry;
        const char* config;
        const char* home;
        const char* expected;
    };
    // An empty KESTRO_REGISTRY falls through to the configuration folder, and a relative
    // XDG_CONFIG_HOME is passed over in favour of .config under HOME.
    const Case cases[] = {
        {"/x/r.reg", "/c", "/h", "/x/r.reg"},
        {"", "/c", "/h", "/c/kestro/registry.reg"},
        {nullptr, "relative", "/h", "/h/.config/kestro/registry.reg"},
        {nullptr, nullptr, "/h", "/h/.config/kestro/registry.reg"},
    };
    // A null value removes the variable, which the cases keep distinct from setting it to an empty
    // string.
    const auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    const char* home = std::getenv("HOME");
    // HOME is copied because the loop's setenv calls may invalidate the pointer getenv returned.
    const std::string savedHome = home ? home : "";
    for (const Case& c : cases) {
        set("KESTRO_REGISTRY", c.registry);
        set("XDG_CONFIG_HOME", c.config);
        set("HOME", c.home);
        std::string problem;
        EXPECT_EQ(store::StorePath(problem), c.expected);
    }
    ::unsetenv("KESTRO_REGISTRY");
    ::unsetenv("XDG_CONFIG_HOME");
    set("HOME", home ? savedHome.c_str() : nullptr);
}

} // namespace
