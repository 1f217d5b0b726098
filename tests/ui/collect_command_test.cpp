// The Collect command's log, line for line, for a good run and for each way a run goes wrong,
// and what it leaves on the Desktop.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "errors/exception.h"
#include "platform/files/file.h"
#include "platform/registry/registry.h"
#include "tests/support/holding_files.h"
#include "tests/ui/collector_fixture.h"
#include "tests/zip/archive_test_util.h"
#include "ui/kestro_dlg.h"
#include "ui/kestro_en_dlg.h"
#include "ui/resources/resource.h"

namespace kestro_test {
namespace {

namespace fs = std::filesystem;

const char* const kM1Key = "Software\\WOW6432Node\\dunmel\\M1RMST_KOR";
const char* const kTaiwanKey = "Software\\Tesquall\\TWEMF22";

class CollectCommandTest : public CollectorFixture {
protected:
    // Morwyn 1 remaster installed in games/m1, its 32-bit GameGuard folder made.
    std::string InstallM1() {
        install_ = MakeFolder("games/m1");
        SetString(kM1Key, "BaseDir", install_);
        return MakeFolder("games/m1/bin32/GameGuard");
    }

    std::vector<std::u16string> CollectKorean() {
        std::vector<std::u16string> log;
        Run<CKestroDlg>([&](HeadlessDialog& dialog) {
            EXPECT_TRUE(Collect(dialog));
            log = Log(dialog);
            EXPECT_TRUE(dialog.Control(IDC_BUTTON_COLLECT).IsEnabled());
        });
        return log;
    }

    std::vector<std::u16string> CollectEnglish() {
        std::vector<std::u16string> log;
        Run<CKestroEnDlg>([&](HeadlessDialog& dialog) {
            EXPECT_TRUE(Collect(dialog));
            log = Log(dialog);
        });
        return log;
    }

    // The numbered lines the folder's files get, in the order the file system lists them; a
    // "- File Open Fail" line after each file in `failing`. Folders get no line and no number.
    std::vector<std::u16string> NumberedLines(const std::string& folder,
                                              const std::vector<std::string>& failing = {}) {
        std::vector<std::u16string> lines;
        int number = 0;
        for (const auto& [name, isFolder] : ListErl(folder)) {
            if (isFolder) {
                continue;
            }
            lines.push_back(U16("  " + std::to_string(number++) + ": " + name));
            for (const std::string& bad : failing) {
                if (bad == name) {
                    lines.push_back(u"- File Open Fail");
                }
            }
        }
        return lines;
    }

    std::vector<std::pair<std::string, std::string>>
    FilesIn(const std::string& folder, const std::vector<std::string>& skip = {}) {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& [name, isFolder] : ListErl(folder)) {
            if (!isFolder && std::find(skip.begin(), skip.end(), name) == skip.end()) {
                files.emplace_back(name, "content of " + name);
            }
        }
        return files;
    }

    std::string install_;
};

std::vector<std::u16string> Concat(std::vector<std::u16string> first,
                                   const std::vector<std::u16string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST_F(CollectCommandTest, TwoFilesAndAFolderNamedLikeALogGiveSixLinesAndTwoEntries) {
    const std::string folder = InstallM1();
    WriteFile("games/m1/bin32/GameGuard/a.erl", "content of a.erl");
    MakeFolder("games/m1/bin32/GameGuard/x.erl");
    WriteFile("games/m1/bin32/GameGuard/x.erl/inside.erl", "not collected");
    WriteFile("games/m1/bin32/GameGuard/b.erl", "content of b.erl");
    WriteFile("games/m1/bin32/GameGuard/notes.txt", "not collected");
    const std::string archive = Desktop() + "/MorwynRemaster_x86_erl.zip";

    const std::vector<std::u16string> log = CollectKorean();

    const std::vector<std::u16string> numbered = NumberedLines(folder);
    ASSERT_EQ(numbered.size(), 2u);
    EXPECT_EQ(log, Concat(Concat({U16("ERL경로 -> " + folder + "/*.erl"), u"수집 시작"}, numbered),
                          {u"수집 종료", U16(archive + " 에 저장되었습니다.")}));
    ExpectArchive(archive, FilesIn(folder));
}

// A file the writer cannot open (a link to nothing) or will not read (a pipe, whose opening would
// wait for a writer for ever) is reported under its own number, and the files after it are still
// numbered and added.
TEST_F(CollectCommandTest, AFileThatCannotBeAddedIsReportedAndTheRunGoesOn) {
    const std::string folder = InstallM1();
    WriteFile("games/m1/bin32/GameGuard/first.erl", "content of first.erl");
    fs::create_symlink(Path("nowhere"), folder + "/broken.erl");
    ASSERT_EQ(::mkfifo((folder + "/pipe.erl").c_str(), 0600), 0);
    WriteFile("games/m1/bin32/GameGuard/last.erl", "content of last.erl");
    const std::string archive = Desktop() + "/MorwynRemaster_x86_erl.zip";

    const std::vector<std::u16string> log = CollectKorean();

    EXPECT_EQ(log, Concat(Concat({U16("ERL경로 -> " + folder + "/*.erl"), u"수집 시작"},
                                 NumberedLines(folder, {"broken.erl", "pipe.erl"})),
                          {u"수집 종료", U16(archive + " 에 저장되었습니다.")}));
    ExpectArchive(archive, FilesIn(folder, {"broken.erl", "pipe.erl"}));
}

// A Linux name may hold a line break or a tab, and so may the install folder: each line of the
// log stays one line, with those characters shown escaped; the archive keeps the names as they
// are.
TEST_F(CollectCommandTest, LineBreaksAndTabsInNamesAreShownEscapedOnTheirOwnLine) {
    install_ = MakeFolder("games/tab\there");
    SetString(kM1Key, "BaseDir", install_);
    const std::string folder = MakeFolder("games/tab\there/bin32/GameGuard");
    const std::map<std::string, std::string> shown = {
        {"two\nlines.erl", "two<U+000A>lines.erl"},
        {"tab\there.erl", "tab<U+0009>here.erl"},
        {"plain.erl", "plain.erl"},
    };
    ziptest::ExpectedEntries entries;
    std::vector<std::u16string> numbered;
    for (const auto& [name, line] : shown) {
        WriteFile("games/tab\there/bin32/GameGuard/" + name, "content of " + name);
    }
    for (const auto& [name, isFolder] : ListErl(folder)) {
        numbered.push_back(U16("  " + std::to_string(numbered.size()) + ": " + shown.at(name)));
        const std::string content = "content of " + name;
        entries.emplace_back(name, testsupport::Bytes(content.begin(), content.end()));
    }
    const std::string archive = Desktop() + "/MorwynRemaster_x86_erl.zip";

    const std::vector<std::u16string> log = CollectKorean();

    const std::string shownFolder = Path("games/tab<U+0009>here/bin32/GameGuard");
    EXPECT_EQ(log,
              Concat(Concat({U16("ERL경로 -> " + shownFolder + "/*.erl"), u"수집 시작"}, numbered),
                     {u"수집 종료", U16(archive + " 에 저장되었습니다.")}));
    ziptest::ReadBackAndCompare(U16(archive), entries);
}

// Nothing is written when there is nothing to collect, and an archive that cannot be created is
// never reported as saved.
TEST_F(CollectCommandTest, ArchiveThatCannotBeCreatedIsReportedNotSaved) {
    const std::string folder = InstallM1();
    WriteFile("games/m1/bin32/GameGuard/a.erl", "a");
    WriteFile("games/m1/bin32/GameGuard/b.erl", "b");
    UseDesktop(Path("no such desktop"));
    const std::string archive = Desktop() + "/MorwynRemaster_x86_erl.zip";

    const std::vector<std::u16string> log = CollectKorean();

    EXPECT_EQ(log, Concat(Concat({U16("ERL경로 -> " + folder + "/*.erl"), u"수집 시작"},
                                 NumberedLines(folder, {"a.erl", "b.erl"})),
                          {u"수집 종료", U16(archive + " 을(를) 저장하지 못했습니다.")}));
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(CollectCommandTest, EnglishRunUsesItsOwnLines) {
    const std::string install = MakeFolder("games/tw");
    SetString(kTaiwanKey, "BaseDir", install);
    const std::string folder = MakeFolder("games/tw/bin/GameGuard");
    WriteFile("games/tw/bin/GameGuard/one.erl", "content of one.erl");
    fs::create_symlink(Path("nowhere"), folder + "/two.erl");
    const std::string archive = Desktop() + "/EMF_TW_erl.zip";

    EXPECT_EQ(CollectEnglish(),
              Concat(Concat({U16("ERL -> " + folder + "/*.erl"), u"Start collection..."},
                            NumberedLines(folder, {"two.erl"})),
                     {u"End collection.", U16(archive + " saved.")}));
    ExpectArchive(archive, FilesIn(folder, {"two.erl"}));

    UseDesktop(Path("missing"));
    EXPECT_EQ(CollectEnglish().back(),
              U16("Could not save " + Path("missing") + "/EMF_TW_erl.zip."));
}

// A Desktop path with no room for the archive's name gets no archive, and the line names the
// path that was meant, never an empty one.
TEST_F(CollectCommandTest, NotSavedLineNamesThePathMeantWhenItDoesNotFit) {
    const std::string install = MakeFolder("games/tw");
    SetString(kTaiwanKey, "BaseDir", install);
    MakeFolder("games/tw/bin/GameGuard");
    WriteFile("games/tw/bin/GameGuard/one.erl", "one");
    for (std::size_t length : {250, 259, 300}) {
        std::string desktop = Path("d");
        desktop += "/" + std::string(length - desktop.size() - 1, 'x');
        UseDesktop(desktop);
        EXPECT_EQ(CollectEnglish().back(), U16("Could not save " + desktop + "/EMF_TW_erl.zip."))
            << length;
    }
}

// Each failure ends the run with the exception's line and the failure line, and no archive.
TEST_F(CollectCommandTest, FailuresBeforeTheArchiveLogTheExceptionAndTheFailureLine) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string exceptionLine;
    };
    const std::string valueName = std::string("HKEY_LOCAL_MACHINE\\") + kM1Key + "\\BaseDir";
    const std::string folder = Path("games/m1/bin32/GameGuard");
    // Joined with its subfolder it no longer fits a path buffer; the search must not fall back to
    // the current directory.
    const std::string tooLong = Path("games/") + std::string(250 - Path("games/").size(), 'd');
    const std::vector<Case> cases = {
        {"missing key", [] {}, "Not found: " + valueName},
        {"missing value", [&] { SetString(kM1Key, "Other", "x"); }, "Not found: " + valueName},
        {"value not a string", [&] { SetRaw(kM1Key, "BaseDir", "dword:00000001"); },
         "Not found: " + valueName},
        {"registry unreadable", [&] { DamageRegistry(); },
         std::string("System exception: Cannot open registry key: HKEY_LOCAL_MACHINE\\") + kM1Key},
        {"missing install folder", [&] { SetString(kM1Key, "BaseDir", Path("games/m1")); },
         "Path not found: " + folder},
        {"missing GameGuard folder", [&] { SetString(kM1Key, "BaseDir", MakeFolder("games/m1")); },
         "Path not found: " + folder},
        {"install folder too long to search", [&] { SetString(kM1Key, "BaseDir", tooLong); },
         "Path not found: " + tooLong},
        {"no log file",
         [&] {
             InstallM1();
             WriteFile("games/m1/bin32/GameGuard/readme.txt", "x");
             MakeFolder("games/m1/bin32/GameGuard/sub");
         },
         "Path not found: " + folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Path("games"));
        ResetRegistry();
        c.arrange();
        EXPECT_EQ(CollectKorean(),
                  (std::vector<std::u16string>{U16(c.exceptionLine),
                                               u"선택하신 게임의 경로를 찾을 수 없습니다."}));
        EXPECT_TRUE(fs::is_empty(Desktop()));
    }
}

TEST_F(CollectCommandTest, MissingKeyIsCreatedEmptyAndEnglishFailureLineFollows) {
    const std::vector<std::u16string> log = CollectEnglish();
    EXPECT_EQ(log, (std::vector<std::u16string>{U16(std::string("Not found: HKEY_LOCAL_MACHINE\\") +
                                                    kTaiwanKey + "\\BaseDir"),
                                                u"Could not find the selected folder."}));
    EXPECT_NE(RegistryText().find(std::string("[HKEY_LOCAL_MACHINE\\") + kTaiwanKey + "]"),
              std::string::npos);
}

TEST_F(CollectCommandTest, ExceptionLineOfAnEmptyMessageEndsWithTheSeparator) {
    EXPECT_EQ(CKestroDlg::FormatExceptionForLog(NotFoundException(u"")), u"Not found: ");
    EXPECT_EQ(CKestroEnDlg::FormatExceptionForLog(PathNotFoundException(u"C:\\x", 3)),
              u"Path not found: C:\\x");
    EXPECT_EQ(CKestroDlg::FormatExceptionForLog(Exception(u"m\u00e9ssage")),
              u"Exception: m\u00e9ssage");
}

// The system's registry, with a hook before each value query.
class QueryHookRegistry final : public platform::RegistryBackend {
public:
    explicit QueryHookRegistry(std::function<void()> beforeQuery)
        : beforeQuery_(std::move(beforeQuery)) {}

    platform::RegistryResult OpenKey(platform::RegistryHandle root, const std::u16string& subKey,
                                     uint32_t options, uint32_t access,
                                     platform::RegistryHandle* result) override {
        return platform::SystemRegistry().OpenKey(root, subKey, options, access, result);
    }
    platform::RegistryResult CreateKey(platform::RegistryHandle root, const std::u16string& subKey,
                                       uint32_t options, uint32_t access,
                                       platform::RegistryHandle* result) override {
        return platform::SystemRegistry().CreateKey(root, subKey, options, access, result);
    }
    platform::RegistryResult QueryValue(platform::RegistryHandle key,
                                        const std::u16string& valueName, uint32_t* type,
                                        uint8_t* data, uint32_t* size) override {
        beforeQuery_();
        return platform::SystemRegistry().QueryValue(key, valueName, type, data, size);
    }
    platform::RegistryResult CloseKey(platform::RegistryHandle key) override {
        return platform::SystemRegistry().CloseKey(key);
    }

private:
    std::function<void()> beforeQuery_;
};

// The button is disabled while the run reads the registry and enabled again after it, also when
// the run failed.
TEST_F(CollectCommandTest, CollectButtonIsDisabledDuringTheRunOnly) {
    InstallM1();
    WriteFile("games/m1/bin32/GameGuard/a.erl", "a");
    std::vector<bool> enabledAtQuery;
    QueryHookRegistry recording([&] {
        enabledAtQuery.push_back(Backend().Current()->Control(IDC_BUTTON_COLLECT).IsEnabled());
    });
    std::optional<platform::ScopedRegistryBackend> scope(std::in_place, recording);

    Run<CKestroDlg>([&](HeadlessDialog& dialog) {
        ASSERT_TRUE(Collect(dialog)); // succeeds
        SetString(kM1Key, "BaseDir", Path("gone"));
        ASSERT_TRUE(Collect(dialog)); // fails
        EXPECT_EQ(dialog.Control(IDC_BUTTON_COLLECT).EnableHistory(),
                  (std::vector<bool>{false, true, false, true}));
        EXPECT_TRUE(dialog.Control(IDC_BUTTON_COLLECT).IsEnabled());
    });
    scope.reset();
    ASSERT_FALSE(enabledAtQuery.empty());
    for (bool enabled : enabledAtQuery) {
        EXPECT_FALSE(enabled);
    }
}

// Anything outside the family is no collection failure to log: it leaves the run's thread and
// comes out of the dialog, as it did when the run was on the dialog's thread.
TEST_F(CollectCommandTest, AFailureOutsideTheFamilyComesOutOfTheDialog) {
    InstallM1();
    QueryHookRegistry failing([] { throw std::runtime_error("query failed"); });
    std::optional<platform::ScopedRegistryBackend> scope(std::in_place, failing);
    bool clicked = false;
    EXPECT_THROW(Run<CKestroDlg>([&](HeadlessDialog& dialog) {
                     clicked = dialog.Click(IDC_BUTTON_COLLECT);
                     WaitForCollection(dialog);
                 }),
                 std::runtime_error);
    scope.reset();
    EXPECT_TRUE(clicked);
}

// Bytes that do not compress, so that each file alone fills a write's worth of the archive.
std::string Incompressible(std::uint32_t seed, std::size_t size) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

class HeldCollectionTest : public CollectCommandTest {
protected:
    // Four log files and the held one in the GameGuard folder of Morwyn 1 remaster; the log a
    // whole run gives and the archive's entries, the held file empty. The archive goes to the
    // file in large writes, and a file is logged once its bytes went: each log here is large
    // enough that the writes before the held file's entry carry every file listed before it.
    void SetUp() override {
        CollectCommandTest::SetUp();
        folder_ = InstallM1();
        std::uint32_t seed = 1;
        for (const std::string name : {"a.erl", "b.erl", "c.erl", "d.erl"}) {
            contents_[name] = Incompressible(seed++, 70 * 1024);
            WriteFile("games/m1/bin32/GameGuard/" + name, contents_[name]);
        }
        WriteFile("games/m1/bin32/GameGuard/held.erl", "");
        held_ = std::make_unique<testsupport::HoldingFiles>(u"/held.erl");
        scopedFiles_ = std::make_unique<platform::ScopedFileSystem>(*held_);
        archive_ = Desktop() + "/MorwynRemaster_x86_erl.zip";
        expectedLog_ = Concat(
            Concat({U16("ERL경로 -> " + folder_ + "/*.erl"), u"수집 시작"}, NumberedLines(folder_)),
            {u"수집 종료", U16(archive_ + " 에 저장되었습니다.")});
        for (std::size_t i = 1; i < expectedLog_.size(); ++i) {
            const std::u16string& line = expectedLog_[i];
            if (line.size() > 10 && line.compare(line.size() - 10, 10, u": held.erl") == 0) {
                lineBeforeHeld_ = expectedLog_[i - 1];
            }
        }
        for (const auto& [name, isFolder] : ListErl(folder_)) {
            entries_.emplace_back(name, contents_[name]);
        }
    }

    // Clicks Collect and plays the message loop until the line before the held file's is in the
    // log: the run is then held up in that file, and no later line can come until it is let go.
    bool CollectUntilHeld(HeadlessDialog& dialog) {
        if (!dialog.Click(IDC_BUTTON_COLLECT)) {
            return false;
        }
        return PumpUntil(dialog, [&] {
            const std::vector<std::u16string> log = Log(dialog);
            return std::find(log.begin(), log.end(), lineBeforeHeld_) != log.end();
        });
    }

    void TearDown() override {
        held_->Release();
        scopedFiles_.reset();
        CollectCommandTest::TearDown();
    }

    std::string folder_;
    std::map<std::string, std::string> contents_;
    std::unique_ptr<testsupport::HoldingFiles> held_;
    std::unique_ptr<platform::ScopedFileSystem> scopedFiles_;
    std::string archive_;
    std::vector<std::u16string> expectedLog_;
    std::u16string lineBeforeHeld_;
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The lines come while the run goes on, not all at its end; meanwhile the dialog paints, the
// commands refuse clicks and the radios still work, and the run ends with the same lines and
// archive as ever.
TEST_F(HeldCollectionTest, LinesReachTheLogDuringTheRunWhileTheCommandsWait) {
    ASSERT_FALSE(lineBeforeHeld_.empty());
    Run<CKestroDlg>([&](HeadlessDialog& dialog) {
        ASSERT_TRUE(CollectUntilHeld(dialog));
        const std::vector<std::u16string> midRun = Log(dialog);
        ASSERT_LT(midRun.size(), expectedLog_.size());
        EXPECT_TRUE(std::equal(midRun.begin(), midRun.end(), expectedLog_.begin()));
        EXPECT_FALSE(dialog.Control(IDC_BUTTON_COLLECT).IsEnabled());
        EXPECT_FALSE(dialog.Control(IDC_BUTTON_OPEN_FOLDER).IsEnabled());
        EXPECT_FALSE(dialog.Click(IDC_BUTTON_COLLECT));
        EXPECT_FALSE(dialog.Click(IDC_BUTTON_OPEN_FOLDER));
        const std::size_t painted = dialog.PaintRecords().size();
        dialog.Paint();
        EXPECT_EQ(dialog.PaintRecords().size(), painted + 1);
        EXPECT_EQ(Log(dialog), midRun);
        // The run was asked for before: another game and client now change nothing of it.
        ASSERT_TRUE(dialog.Click(IDC_RADIO_M2M));
        EXPECT_TRUE(dialog.Control(IDC_RADIO_X64).IsChecked());

        held_->Release();
        ASSERT_TRUE(WaitForCollection(dialog));
        EXPECT_EQ(Log(dialog), expectedLog_);
        EXPECT_TRUE(dialog.Control(IDC_BUTTON_COLLECT).IsEnabled());
        EXPECT_TRUE(dialog.Control(IDC_BUTTON_OPEN_FOLDER).IsEnabled());
        EXPECT_EQ(dialog.PostedCount(), 0u);
    });
    EXPECT_TRUE(Opened().empty());
    ExpectArchive(archive_, entries_);
}

// Asks the dialog to end while the run is held. A request that waited for the run would wait for
// ever, since only the test lets the run go: after a generous while the run is let go anyway, so
// that such a dialog fails the test instead of hanging it. False when that was needed.
bool RequestEndWithoutWaiting(HeadlessDialog& dialog, void (HeadlessDialog::*request)(),
                              testsupport::HoldingFiles& held) {
    constexpr std::chrono::minutes kGenerous(1);
    std::promise<void> returned;
    std::future<void> done = returned.get_future();
    bool waited = false;
    std::thread watchdog([&] {
        if (done.wait_for(kGenerous) == std::future_status::timeout) {
            waited = true;
            held.Release();
        }
    });
    (dialog.*request)();
    returned.set_value();
    watchdog.join();
    return !waited;
}

// The request comes while the run is held up in a file, so the run is certainly still going then.
// The dialog takes it and stays: it paints, refuses the commands and takes a second request
// without letting it change how it ends. Once the run is let go, the dialog ends from its own loop
// with the first request's result, the run's last lines in its log and its archive whole.
TEST_F(HeldCollectionTest, EndingTheDialogDuringARunKeepsItAnsweringUntilTheRunsEnd) {
    struct Case {
        const char* how;
        void (HeadlessDialog::*first)();
        void (HeadlessDialog::*second)();
        std::intptr_t result;
    };
    const Case cases[] = {{"close box, then Enter", &HeadlessDialog::Close,
                           &HeadlessDialog::PressEnter, gui::kIdCancel},
                          {"Enter, then the close box", &HeadlessDialog::PressEnter,
                           &HeadlessDialog::Close, gui::kIdOk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        fs::remove(archive_);
        Run<CKestroDlg>([&](HeadlessDialog& dialog) {
            ASSERT_TRUE(CollectUntilHeld(dialog));
            const std::vector<std::u16string> midRun = Log(dialog);
            ASSERT_TRUE(RequestEndWithoutWaiting(dialog, c.first, *held_))
                << "the request waited for the run";
            EXPECT_FALSE(dialog.Ended());
            const std::size_t painted = dialog.PaintRecords().size();
            dialog.Paint();
            EXPECT_EQ(dialog.PaintRecords().size(), painted + 1);
            EXPECT_FALSE(dialog.Click(IDC_BUTTON_COLLECT));
            EXPECT_FALSE(dialog.Click(IDC_BUTTON_OPEN_FOLDER));
            (dialog.*c.second)();
            EXPECT_FALSE(dialog.Ended());
            EXPECT_EQ(Log(dialog), midRun);

            held_->Release();
            ASSERT_TRUE(PumpUntil(dialog, [&] { return dialog.Ended(); }));
            EXPECT_EQ(dialog.Result(), c.result);
            EXPECT_EQ(Log(dialog), expectedLog_);
        });
        EXPECT_TRUE(Opened().empty());
        ExpectArchive(archive_, entries_);
    }
}

} // namespace
} // namespace kestro_test
