// The Open game folder command: what the shell is asked to open, and what is logged instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/collector_fixture.h"
#include "ui/kestro_dlg.h"
#include "ui/kestro_en_dlg.h"
#include "ui/resources/resource.h"

namespace kestro_test {
namespace {

// Runs the collector dialogs on a registry and folders of the test's own and compares both
// outcomes of the button: the paths handed to the shell and the lines left in the log. A test
// first arranges "BaseDir" and the folders, then Open shows the dialog, clicks and returns the
// log, and Opened() gives the paths. Those paths accumulate over the runs of one test, so later
// expectations include earlier ones.
const char* const kM1Key = "Software\\WOW6432Node\\dunmel\\M1RMST_KOR";
const char* const kTaiwanKey = "Software\\Tesquall\\TWEMF22";

class OpenGameFolderTest : public CollectorFixture {
protected:
    template <class D> std::vector<std::u16string> Open() {
        std::vector<std::u16string> log;
        Run<D>([&](HeadlessDialog& dialog) {
            // Puts in a line before the click, so that an empty or exactly matching log afterwards
            // proves the command cleared it.
            dialog.Control(IDC_LIST_LOG)
                .Receive(gui::kLbAddString, 0, reinterpret_cast<std::intptr_t>(u"old line"));
            EXPECT_TRUE(dialog.Click(IDC_BUTTON_OPEN_FOLDER));
            // Read while the dialog is still shown; Run returns only after it has ended.
            log = Log(dialog);
        });
        return log;
    }
};

TEST_F(OpenGameFolderTest, InstallFolderItselfIsOpenedAndTheLogCleared) {
    const std::string install = MakeFolder("games/m1");
    // A subfolder that exists too, so that opening it in place of the install folder would be
    // noticed.
    MakeFolder("games/m1/bin32/GameGuard");
    SetString(kM1Key, "BaseDir", install);
    EXPECT_TRUE(Open<CKestroDlg>().empty());
    EXPECT_EQ(Opened(), std::vector<std::u16string>{U16(install)});

    const std::string taiwan = MakeFolder("games/taiwan folder");
    SetString(kTaiwanKey, "BaseDir", taiwan);
    EXPECT_TRUE(Open<CKestroEnDlg>().empty());
    EXPECT_EQ(Opened(), (std::vector<std::u16string>{U16(install), U16(taiwan)}));
}

// Only folders are opened: a file named by "BaseDir" would be started by whatever program the
// registry names for it, from a program that runs elevated.
TEST_F(OpenGameFolderTest, WhatCannotBeOpenedIsLoggedAndNothingIsOpened) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string exceptionLine;
    };
    const std::string m1Value = std::string("HKEY_LOCAL_MACHINE\\") + kM1Key + "\\BaseDir";
    const std::vector<Case> cases = {
        {"missing folder", [&] { SetString(kM1Key, "BaseDir", Path("missing")); },
         "Path not found: " + Path("missing")},
        {"a file",
         [&] {
             WriteFile("game.exe", "MZ");
             SetString(kM1Key, "BaseDir", Path("game.exe"));
         },
         "Path not found: " + Path("game.exe")},
        {"missing value", [] {}, "Not found: " + m1Value},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, "missing value" would still find the game.exe path stored by the case
        // before it.
        ResetRegistry();
        c.arrange();
        EXPECT_EQ(Open<CKestroDlg>(),
                  (std::vector<std::u16string>{U16(c.exceptionLine),
                                               u"선택하신 게임의 폴더를 찾지 못하였습니다."}));
    }
    EXPECT_TRUE(Opened().empty());

    // No case sets the Taiwan key, so this dialog meets a missing value under its own key and logs
    // the English text.
    EXPECT_EQ(Open<CKestroEnDlg>(),
              (std::vector<std::u16string>{
                  U16(std::string("Not found: HKEY_LOCAL_MACHINE\\") + kTaiwanKey + "\\BaseDir"),
                  u"Could not find the selected folder."}));
    EXPECT_TRUE(Opened().empty());
}

} // namespace
} // namespace kestro_test
