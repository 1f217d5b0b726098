// The collector dialogs as a user meets them: the state after start, what each game radio
// selects (registry key, archive name, GameGuard folder, bits radios), painting while minimized.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/headless/headless_dialog.h"
#include "tests/ui/collector_fixture.h"
#include "ui/kestro_dlg.h"
#include "ui/kestro_en_dlg.h"
#include "ui/resources/resource.h"
#include "ui/support_mailbox.h"

namespace kestro_test {
namespace {

using gui::headless::ControlKind;
using gui::headless::PaintRecord;

// CheckedOf reports ids in the order of this list, so a match with a single id proves that it is
// checked and the other eleven are not. A game radio missing here would go unnoticed by those
// comparisons.
const std::vector<int> kKoreanGameRadios = {1006, 1012, 1007, 1013, 1008, 1014,
                                            1009, 1015, 1010, 1011, 1016, 1017};

// The space after the last full stop belongs to the expected text: it is the last of the 61 UTF-16
// units the start test counts.
const std::u16string kKoreanHint =
    u"바탕화면에 저장된 게임가드 ERL 파일을 수집 하신 후 저장된 파일을 1:1 문의를 통해 등록 "
    u"부탁드립니다. ";

// Returns the ids whose control is checked, in the order of ids, and an empty list when none is.
// Comparing the whole list makes two radios checked at once fail as surely as a wrong one.
std::vector<int> CheckedOf(HeadlessDialog& dialog, const std::vector<int>& ids) {
    std::vector<int> checked;
    for (int id : ids) {
        if (dialog.Control(id).IsChecked()) {
            checked.push_back(id);
        }
    }
    return checked;
}

class CollectorDialogTest : public CollectorFixture {};

TEST_F(CollectorDialogTest, KoreanDialogStartsOnTheFirstGameWithEmptyLogAndHint) {
    Run<CKestroDlg>([&](HeadlessDialog& dialog) {
        EXPECT_EQ(dialog.Template().id, IDD_KESTRO_DIALOG);
        EXPECT_EQ(CheckedOf(dialog, kKoreanGameRadios), std::vector<int>{IDC_RADIO_M1});
        EXPECT_TRUE(dialog.Control(IDC_RADIO_X86).IsChecked());
        EXPECT_FALSE(dialog.Control(IDC_RADIO_X64).IsChecked());
        EXPECT_TRUE(dialog.Control(IDC_RADIO_X86).IsEnabled());
        EXPECT_TRUE(dialog.Control(IDC_RADIO_X64).IsEnabled());
        EXPECT_TRUE(dialog.Control(IDC_LIST_LOG).Lines().empty());
        EXPECT_TRUE(dialog.Control(IDC_BUTTON_COLLECT).IsEnabled());

        const auto& hint = dialog.Control(IDC_EDIT_HINT);
        EXPECT_EQ(hint.Text(), kKoreanHint);
        EXPECT_EQ(hint.Text().size(), 61u);
        EXPECT_NE(hint.Style() & gui::kEsReadOnly, 0u) << "the hint must not be editable";

        const int big = Backend().IconResource(dialog.Icon(gui::kIconBig));
        const int small = Backend().IconResource(dialog.Icon(gui::kIconSmall));
        EXPECT_EQ(big, IDR_MAINFRAME);
        EXPECT_EQ(small, IDR_MAINFRAME);
    });
}

TEST_F(CollectorDialogTest, EnglishDialogStartsOnItsOnlyGameWithTheMailboxHint) {
    Run<CKestroEnDlg>([&](HeadlessDialog& dialog) {
        EXPECT_EQ(dialog.Template().id, IDD_KESTRO_EN_DIALOG);
        EXPECT_TRUE(dialog.Control(IDC_RADIO_EMF_TW).IsChecked());
        EXPECT_EQ(dialog.FindControl(IDC_RADIO_X86), nullptr);
        EXPECT_TRUE(dialog.Control(IDC_LIST_LOG).Lines().empty());
        const std::u16string hint = dialog.Control(IDC_EDIT_HINT).Text();
        EXPECT_EQ(hint, std::u16string(u"By collecting the GameGuard ERL Files, please sent to ") +
                            ui::kSupportMailbox);
        // The equality above takes kSupportMailbox as it is, so a space or full stop at the end of
        // the constant would pass there; it fails here.
        EXPECT_NE(hint.back(), u' ');
        EXPECT_NE(hint.back(), u'.');
        EXPECT_EQ(Backend().IconResource(dialog.Icon(gui::kIconBig)), IDR_MAINFRAME);
    });
}

// One row of the Korean dialog's selection table, written out here on its own so that a slip in
// the catalogue or in the handlers shows.
struct KoreanRow {
    int radio;
    // Path below HKEY_LOCAL_MACHINE; the fixture writes the root in front of it. The test stores
    // the install folder in this key under BaseDir.
    const char* key;
    // Start of the archive name, completed by _x86_erl.zip or _x64_erl.zip, so VEXA gives
    // VEXA_x86_erl.zip. It doubles as the name of the row's scratch install folder.
    const char* prefix;
    // Id of the bits radio that must be checked right after the game is selected: 1018 is x86 and
    // 1019 is x64.
    int bitsChecked;
    bool x64Enabled;
    const char* folderX86; // below the install folder, as the Linux port joins it
    // Repeats folderX86 in the rows whose x64 radio is disabled, where it is not collected from.
    // M2M repeats it too, although both bits radios work there.
    const char* folderX64;
};

// The ids are plain numbers rather than resource constants, so a renumbered resource makes rows
// fail instead of following along. M2M, the last row, is the one that starts on x64; its two
// archives come from the same folder and differ in name alone: M2M_x64_erl.zip and
// M2M_x86_erl.zip.
const KoreanRow kKoreanRows[] = {
    {1006, "Software\\WOW6432Node\\dunmel\\M1RMST_KOR", "MorwynRemaster", 1018, true,
     "bin32/GameGuard", "bin64/GameGuard"},
    {1012, "Software\\WOW6432Node\\dunmel\\M1RMST_KOR_TEST", "MorwynRemasterTest", 1018, true,
     "bin32/GameGuard", "bin64/GameGuard"},
    {1007, "Software\\WOW6432Node\\dunmel\\M2_KOR", "Morwyn2", 1018, false, "system/GameGuard",
     "system/GameGuard"},
    {1013, "Software\\WOW6432Node\\dunmel\\M2_KOR_TEST", "Morwyn2Test", 1018, false,
     "system/GameGuard", "system/GameGuard"},
    {1008, "Software\\WOW6432Node\\dunmel\\VEXA_KOR", "VEXA", 1018, true, "bin32/GameGuard",
     "bin64/GameGuard"},
    {1014, "Software\\WOW6432Node\\dunmel\\VEXA_KOR_TEST", "VEXATest", 1018, true,
     "bin32/GameGuard", "bin64/GameGuard"},
    {1009, "Software\\WOW6432Node\\dunmel\\EMF_KOR", "EMF", 1018, true, "bin/GameGuard",
     "bin64/GameGuard"},
    {1015, "Software\\WOW6432Node\\dunmel\\EMF_KOR_TEST", "EMFTest", 1018, true, "bin/GameGuard",
     "bin64/GameGuard"},
    {1010, "Software\\Tesquall\\TWEMF22", "EMF_TW", 1018, false, "bin/GameGuard", "bin/GameGuard"},
    {1011, "Software\\WOW6432Node\\dunmel\\TemporaOBT", "Tempora", 1018, false, "GameGuard",
     "GameGuard"},
    {1016, "Software\\WOW6432Node\\dunmel\\TKT", "TKT_live", 1018, false, "Client.Win32/GameGuard",
     "Client.Win32/GameGuard"},
    {1017, "SOFTWARE\\WOW6432Node\\dunmel\\MKR_M2M_WIN_19", "M2M", 1019, true,
     "QM/Binaries/Win64/GameGuard", "QM/Binaries/Win64/GameGuard"},
};

// Names the row by its radio in test listings.
void PrintTo(const KoreanRow& row, std::ostream* out) {
    *out << row.radio << " " << row.prefix;
}

class KoreanSelectionTest : public CollectorFixture,
                            public ::testing::WithParamInterface<KoreanRow> {
protected:
    // Collects with the bits radio that is checked now and checks the log, the archive's name and
    // that it holds the log file of the expected GameGuard folder.
    void CollectAndCheck(HeadlessDialog& dialog, const std::string& install, bool x64) {
        const KoreanRow& row = GetParam();
        const std::string folder = install + "/" + (x64 ? row.folderX64 : row.folderX86);
        const std::string archive =
            Desktop() + "/" + row.prefix + (x64 ? "_x64_erl.zip" : "_x86_erl.zip");
        // Collect pumps messages until the run is over, so the checks below do not race with it. A
        // failed ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(Collect(dialog));
        const std::vector<std::u16string> expected = {
            U16("ERL경로 -> " + folder + "/*.erl"), u"수집 시작", u"  0: game.erl", u"수집 종료",
            U16(archive + " 에 저장되었습니다."),
        };
        // The whole log is compared, and rows with both bits radios collect twice in one dialog,
        // so each run has to clear the lines of the one before.
        EXPECT_EQ(Log(dialog), expected);
        ASSERT_TRUE(std::filesystem::exists(archive)) << archive;
        // Both folders of a row hold a file named game.erl; the content, which spells out its
        // folder, is what shows where this one was taken from.
        ExpectArchive(archive, {{"game.erl", "log of " + folder}});
    }
};

TEST_P(KoreanSelectionTest, RadioSelectsItsKeyArchiveNameFolderAndBitsRadios) {
    const KoreanRow& row = GetParam();
    const std::string install = MakeFolder(std::string("games/") + row.prefix);
    SetString(row.key, "BaseDir", install);
    for (const char* sub : {row.folderX86, row.folderX64}) {
        WriteFile(std::string("games/") + row.prefix + "/" + sub + "/game.erl",
                  "log of " + install + "/" + sub);
    }
    // Another game first, whose bits state differs, so the row's own handler has work to do.
    const int before = row.radio == IDC_RADIO_M2M ? IDC_RADIO_M2 : IDC_RADIO_M2M;

    Run<CKestroDlg>([&](HeadlessDialog& dialog) {
        // After M2M the x64 radio is checked, so a row that starts on x86 must switch it back. For
        // M2M itself the first click is M2, which leaves x86 checked and x64 disabled, so both
        // must change.
        ASSERT_TRUE(dialog.Click(before));
        ASSERT_TRUE(dialog.Click(row.radio));
        EXPECT_EQ(CheckedOf(dialog, kKoreanGameRadios), std::vector<int>{row.radio});
        EXPECT_EQ(CheckedOf(dialog, {IDC_RADIO_X86, IDC_RADIO_X64}),
                  std::vector<int>{row.bitsChecked});
        EXPECT_TRUE(dialog.Control(IDC_RADIO_X86).IsEnabled());
        EXPECT_EQ(dialog.Control(IDC_RADIO_X64).IsEnabled(), row.x64Enabled);

        // The key: Open game folder opens what that key's "BaseDir" names.
        ASSERT_TRUE(dialog.Click(IDC_BUTTON_OPEN_FOLDER));
        // One entry, equal to the install folder itself and not its GameGuard folder. The log must
        // stay empty: opening a folder that exists writes no line.
        EXPECT_EQ(Opened(), std::vector<std::u16string>{U16(install)});
        EXPECT_TRUE(Log(dialog).empty());

        CollectAndCheck(dialog, install, row.bitsChecked == IDC_RADIO_X64);
        const int other = row.bitsChecked == IDC_RADIO_X86 ? IDC_RADIO_X64 : IDC_RADIO_X86;
        // A click on a disabled control is refused, which the false result shows. The return
        // leaves the lambda, so rows such as Morwyn2 finish with one collection.
        if (!dialog.Control(other).IsEnabled()) {
            EXPECT_FALSE(dialog.Click(other));
            return;
        }
        ASSERT_TRUE(dialog.Click(other));
        EXPECT_EQ(CheckedOf(dialog, {IDC_RADIO_X86, IDC_RADIO_X64}), std::vector<int>{other});
        EXPECT_EQ(CheckedOf(dialog, kKoreanGameRadios), std::vector<int>{row.radio});
        CollectAndCheck(dialog, install, other == IDC_RADIO_X64);
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, KoreanSelectionTest, ::testing::ValuesIn(kKoreanRows),
                         [](const ::testing::TestParamInfo<KoreanRow>& info) {
                             // googletest wants unique names made of letters, digits and
                             // underscores, which the radio id gives; the listing then ends in
                             // /1006 for the first row.
                             return std::to_string(info.param.radio);
                         });

TEST_F(CollectorDialogTest, GamesWithoutA64BitClientGoBackToX86AfterM2M) {
    Run<CKestroDlg>([&](HeadlessDialog& dialog) {
        for (int game : {IDC_RADIO_M2, IDC_RADIO_EMF_TW, IDC_RADIO_TEMPORA, IDC_RADIO_TKT}) {
            SCOPED_TRACE(game);
            // Going through M2M in each round checks x64 anew. Without it x86 would still be
            // checked from the previous game, and the checks after the second click could hold
            // even if that handler did nothing.
            ASSERT_TRUE(dialog.Click(IDC_RADIO_M2M));
            EXPECT_TRUE(dialog.Control(IDC_RADIO_X64).IsChecked());
            ASSERT_TRUE(dialog.Click(game));
            EXPECT_TRUE(dialog.Control(IDC_RADIO_X86).IsChecked());
            EXPECT_FALSE(dialog.Control(IDC_RADIO_X64).IsChecked());
            EXPECT_FALSE(dialog.Control(IDC_RADIO_X64).IsEnabled());
        }
    });
}

TEST_F(CollectorDialogTest, EnglishDialogCollectsTaiwanFromBinGameGuardIntoOneName) {
    const std::string install = MakeFolder("games/twemf");
    SetString("Software\\Tesquall\\TWEMF22", "BaseDir", install);
    WriteFile("games/twemf/bin/GameGuard/npgl.erl", "Taiwan log");
    const std::string archive = Desktop() + "/EMF_TW_erl.zip";
    const std::vector<std::u16string> expected = {
        U16("ERL -> " + install + "/bin/GameGuard/*.erl"),
        u"Start collection...",
        u"  0: npgl.erl",
        u"End collection.",
        U16(archive + " saved."),
    };
    Run<CKestroEnDlg>([&](HeadlessDialog& dialog) {
        ASSERT_TRUE(Collect(dialog));
        EXPECT_EQ(Log(dialog), expected);
        ExpectArchive(archive, {{"npgl.erl", "Taiwan log"}});
        // Again, after clicking the radio again: the same values, the same archive replaced.
        ASSERT_TRUE(dialog.Click(IDC_RADIO_EMF_TW));
        ASSERT_TRUE(dialog.Click(IDC_BUTTON_OPEN_FOLDER));
        ASSERT_TRUE(Collect(dialog));
        EXPECT_EQ(Log(dialog), expected);
    });
    EXPECT_EQ(Opened(), std::vector<std::u16string>{U16(install)});
    std::vector<std::string> desktop;
    for (const auto& entry : std::filesystem::directory_iterator(Desktop())) {
        desktop.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, which does not matter with a single expected name. A second
    // file here would mean the second run wrote beside the archive instead of replacing it.
    EXPECT_EQ(desktop, std::vector<std::string>{"EMF_TW_erl.zip"});
}

TEST_F(CollectorDialogTest, BitsRadioAndLogSelectionChangeNothingElse) {
    // The install folder is left empty, with no GameGuard folder in it, so the run yields a log of
    // two lines instead of the five of a full collection.
    SetString("Software\\WOW6432Node\\dunmel\\M1RMST_KOR", "BaseDir", MakeFolder("games/m1"));
    Run<CKestroDlg>([&](HeadlessDialog& dialog) {
        ASSERT_TRUE(Collect(dialog));
        const std::vector<std::u16string> log = Log(dialog);
        ASSERT_EQ(log.size(), 2u);
        ASSERT_TRUE(dialog.SelectLine(IDC_LIST_LOG, 1));
        ASSERT_TRUE(dialog.Click(IDC_RADIO_X64));
        EXPECT_EQ(Log(dialog), log);
        EXPECT_EQ(dialog.Control(IDC_LIST_LOG).Selection(), 1);
        EXPECT_EQ(CheckedOf(dialog, kKoreanGameRadios), std::vector<int>{IDC_RADIO_M1});
        EXPECT_EQ(CheckedOf(dialog, {IDC_RADIO_X86, IDC_RADIO_X64}),
                  std::vector<int>{IDC_RADIO_X64});
        EXPECT_TRUE(Opened().empty());
    });
}

// x and y of the icon for client areas of both parities, and one smaller than the icon, where
// the division must truncate toward zero rather than round down.
TEST_F(CollectorDialogTest, MinimizedDialogsPaintTheIconCentred) {
    struct Case {
        int width, height, x, y;
    };
    // The positions fit a 32 by 32 icon and (size - 32 + 1) / 2. Width 37 gives 6 / 2 = 3 and
    // height 36 gives 5 / 2 = 2. Size 0 gives -31 / 2 = -15, where rounding down would give -16;
    // height 30 gives -1 / 2 = 0, not -1.
    const Case cases[] = {{37, 36, 3, 2}, {160, 120, 64, 44}, {0, 0, -15, -15}, {31, 30, 0, 0}};
    for (bool english : {false, true}) {
        auto check = [&](HeadlessDialog& dialog) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << english << " " << c.width << "x" << c.height);
                dialog.SetMinimized(true);
                dialog.SetClientSize(c.width, c.height);
                // The records pile up from one paint to the next, so the count before painting
                // marks where this paint's records begin.
                const std::size_t before = dialog.PaintRecords().size();
                dialog.Paint();
                const std::vector<PaintRecord> records(dialog.PaintRecords().begin() + before,
                                                       dialog.PaintRecords().end());
                ASSERT_EQ(records.size(), 2u);
                EXPECT_EQ(records[0].kind, PaintRecord::Kind::EraseIconBackground);
                EXPECT_EQ(records[1].kind, PaintRecord::Kind::DrawIcon);
                EXPECT_EQ(records[1].x, c.x);
                EXPECT_EQ(records[1].y, c.y);
                EXPECT_EQ(Backend().IconResource(records[1].icon), IDR_MAINFRAME);
            }
            dialog.SetMinimized(false);
            const std::size_t before = dialog.PaintRecords().size();
            dialog.Paint();
            ASSERT_EQ(dialog.PaintRecords().size(), before + 1);
            EXPECT_EQ(dialog.PaintRecords().back().kind, PaintRecord::Kind::DefaultPaint);
            EXPECT_EQ(Backend().IconResource(dialog.QueryDragIcon()), IDR_MAINFRAME);
        };
        if (english) {
            Run<CKestroEnDlg>(check);
        } else {
            Run<CKestroDlg>(check);
        }
    }
}

} // namespace
} // namespace kestro_test
