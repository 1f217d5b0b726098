// The dialog framework on the headless backend, with the templates of the resource script: the
// templates hold what the dialogs were designed with, radio groups behave as the system's auto
// radio buttons do, and a dialog ends the way the system ends it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gui/dialog.h"
#include "gui/headless/headless_dialog_backend.h"
#include "tests/ui/dialog_templates.h"
#include "ui/resources/resource.h"

namespace kestro_test {
namespace {

using gui::headless::ControlKind;
using gui::headless::HeadlessDialog;
using gui::headless::HeadlessDialogBackend;

// Checks parsed dialog templates against tables of expected controls, then runs small dialogs on
// those templates without real windows. FindDialogTemplate supplies both halves: the template
// tests call it directly, and the fixture hands it to the headless backend. In the dialog tests
// the callback given to SetUser must be in place before DoModal, because it plays the user while
// the dialog is shown; the return value, the exchanged text and the window handle are checked once
// DoModal has ended.
struct DesignedControl {
    int id;
    ControlKind kind;
    const char16_t* caption;
    int x, y, cx, cy;
    // Whether the control starts a new group (WS_GROUP). In the Korean table 1006 and 1018 do,
    // which divides the radios into twelve games and two bit widths.
    bool group;
    bool tabStop;
};

constexpr ControlKind kRadio = ControlKind::AutoRadioButton;
constexpr ControlKind kPush = ControlKind::PushButton;
constexpr ControlKind kGroupBox = ControlKind::GroupBox;

// In template order, since ExpectDesign compares by position; the Korean test also takes the list
// box and the edit from positions 14 and 15. A doubled ampersand is the escape for one visible
// ampersand, so it must stay doubled here.
const std::vector<DesignedControl> kKoreanDesign = {
    {1006, kRadio, u"모르윈 리마스터", 14, 16, 61, 10, true, true},
    {1012, kRadio, u"모르윈 리마스터 TEST", 87, 16, 74, 10, false, true},
    {1007, kRadio, u"모르윈2", 14, 27, 41, 10, false, true},
    {1013, kRadio, u"모르윈2 TEST", 87, 27, 60, 10, false, true},
    {1008, kRadio, u"벡사", 14, 38, 37, 10, false, true},
    {1014, kRadio, u"벡사 TEST", 87, 38, 56, 10, false, true},
    {1009, kRadio, u"엠버 && 폴", 14, 49, 65, 10, false, true},
    {1015, kRadio, u"엠버 && 폴 TEST", 87, 49, 84, 10, false, true},
    {1010, kRadio, u"엠버 && 폴 대만", 14, 60, 64, 10, false, true},
    {1011, kRadio, u"템포라", 14, 71, 43, 10, false, true},
    {1016, kRadio, u"TKT", 14, 82, 30, 10, false, true},
    {1017, kRadio, u"M2M", 87, 61, 29, 10, false, true},
    {1002, kPush, u"ERL 수집", 180, 7, 76, 74, false, true},
    {1005, kPush, u"게임폴더열기", 180, 85, 76, 14, false, true},
    {1003, ControlKind::ListBox, u"", 7, 143, 249, 129, false, true},
    {1004, ControlKind::Edit, u"", 7, 280, 249, 28, false, true},
    {-1, kGroupBox, u"게임명", 7, 7, 169, 92, false, false},
    {-1, kGroupBox, u"실행 게임 Bits", 7, 102, 249, 39, false, false},
    {1018, kRadio, u"x86 ( 32bits )", 14, 113, 57, 10, true, true},
    {1019, kRadio, u"x64 ( 64bits )", 14, 127, 59, 10, false, true},
};

const std::vector<DesignedControl> kEnglishDesign = {
    {1010, kRadio, u"Ember && Fall Taiwan", 16, 18, 91, 11, false, true},
    {1002, kPush, u"Collect ERL", 209, 7, 89, 63, false, true},
    {1005, kPush, u"Open GameFolder", 209, 73, 89, 15, false, true},
    {1003, ControlKind::ListBox, u"", 7, 92, 291, 177, false, true},
    {1004, ControlKind::Edit, u"", 7, 273, 291, 30, false, true},
    {-1, kGroupBox, u"Games", 7, 7, 197, 81, false, false},
};

void ExpectDesign(const gui::DialogTemplate& dialog, const std::vector<DesignedControl>& design) {
    // Stops here on a different count, so the loop cannot index past the end of the template's
    // controls.
    ASSERT_EQ(dialog.controls.size(), design.size());
    for (std::size_t i = 0; i < design.size(); ++i) {
        const DesignedControl& want = design[i];
        const gui::DialogControlTemplate& got = dialog.controls[i];
        // Names the position as well as the identifier, because both Korean group boxes have -1.
        SCOPED_TRACE(testing::Message() << "control " << i << " (" << want.id << ")");
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(gui::headless::KindOf(got), want.kind);
        EXPECT_EQ(got.text, want.caption);
        EXPECT_EQ((std::vector<int>{got.x, got.y, got.cx, got.cy}),
                  (std::vector<int>{want.x, want.y, want.cx, want.cy}));
        EXPECT_EQ((got.style & gui::kWsGroup) != 0, want.group);
        EXPECT_EQ((got.style & gui::kWsTabStop) != 0, want.tabStop);
        // Three bits are masked and two expected: a control must be a visible child and must not
        // start disabled.
        EXPECT_EQ(got.style & (gui::kWsChild | gui::kWsVisible | gui::kWsDisabled),
                  gui::kWsChild | gui::kWsVisible);
        // With no OK, Cancel or default button among the controls, Enter and the close box are
        // left to the dialog's own handling, which the Enter and close box test below exercises.
        EXPECT_NE(got.id, gui::kIdOk);
        EXPECT_NE(got.id, gui::kIdCancel);
        EXPECT_NE(gui::headless::KindOf(got), ControlKind::DefaultPushButton);
    }
}

TEST(DialogTemplates, KoreanTemplateHoldsTheDesignedControlsAndFrame) {
    const gui::DialogTemplate* dialog = FindDialogTemplate(IDD_KESTRO_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, u"Kestro");
    EXPECT_EQ((std::vector<int>{dialog->cx, dialog->cy}), (std::vector<int>{263, 315}));
    EXPECT_EQ(dialog->fontName, u"MS Shell Dlg");
    EXPECT_EQ(dialog->pointSize, 9);
    EXPECT_EQ(dialog->charset, 1);
    EXPECT_EQ(dialog->style, gui::kWsPopup | gui::kWsVisible | gui::kWsCaption | gui::kWsSysMenu |
                                 gui::kDsModalFrame | gui::kDsFixedSys | gui::kDsSetFont);
    EXPECT_EQ(dialog->exStyle, gui::kWsExAppWindow);
    ExpectDesign(*dialog, kKoreanDesign);
    const gui::DialogControlTemplate& list = dialog->controls[14];
    // The low 16 bits hold the styles particular to the control's class, the high ones the general
    // window styles; each half is checked by itself.
    EXPECT_EQ(list.style & 0xFFFF, gui::kLbsNotify | gui::kLbsNoIntegralHeight);
    EXPECT_EQ(list.style & (gui::kWsBorder | gui::kWsVScroll | gui::kWsHScroll),
              gui::kWsBorder | gui::kWsVScroll | gui::kWsHScroll);
    const gui::DialogControlTemplate& edit = dialog->controls[15];
    EXPECT_EQ(edit.style & 0xFFFF, gui::kEsMultiline | gui::kEsReadOnly);
    EXPECT_NE(edit.style & gui::kWsBorder, 0u);
}

TEST(DialogTemplates, EnglishTemplateHoldsTheDesignedControlsAndFrame) {
    const gui::DialogTemplate* dialog = FindDialogTemplate(IDD_KESTRO_EN_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, u"Kestro");
    EXPECT_EQ((std::vector<int>{dialog->cx, dialog->cy}), (std::vector<int>{305, 310}));
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->weight, 400);
    EXPECT_EQ(dialog->charset, 1);
    EXPECT_EQ(dialog->style, gui::kWsPopup | gui::kWsCaption | gui::kWsSysMenu |
                                 gui::kDsModalFrame | gui::kDsFixedSys | gui::kDsSetFont);
    EXPECT_EQ(dialog->exStyle, 0u);
    ExpectDesign(*dialog, kEnglishDesign);
}

// A dialog of the framework with no handlers of its own, on a template of the program.
class PlainDialog : public CDialogEx {
public:
    explicit PlainDialog(unsigned templateId) : CDialogEx(templateId) {}
    CString m_text;

protected:
    // Runs in both directions: m_text fills the edit when the dialog opens, and the edit's text
    // comes back into m_text when the dialog ends with OK. Cancel skips the second step.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_EDIT_HINT, m_text); }
};

class DialogFrameworkTest : public ::testing::Test {
protected:
    HeadlessDialogBackend backend{&FindDialogTemplate};
    // Declared after backend, so it is destroyed first, while the backend it refers to still
    // exists.
    gui::ScopedDialogBackend scope{backend};
};

TEST_F(DialogFrameworkTest, ClickedRadioUnchecksOnlyTheRadiosOfItsOwnGroup) {
    PlainDialog dialog(IDD_KESTRO_DIALOG);
    backend.SetUser([](HeadlessDialog& d) {
        // Gives the second group a check before the games are clicked; otherwise there would be
        // nothing for a game's click to disturb there.
        ASSERT_TRUE(d.Click(IDC_RADIO_X86));
        for (int game : {1006, 1012, 1007, 1013, 1008, 1014, 1009, 1015, 1010, 1011, 1016, 1017}) {
            ASSERT_TRUE(d.Click(game));
            // All twelve games are read after each click. After the click on 1012, for instance,
            // 1012 must be checked and 1006, clicked just before, must be clear.
            for (int other :
                 {1006, 1012, 1007, 1013, 1008, 1014, 1009, 1015, 1010, 1011, 1016, 1017}) {
                EXPECT_EQ(d.Control(other).IsChecked(), other == game) << game << " " << other;
            }
            EXPECT_TRUE(d.Control(IDC_RADIO_X86).IsChecked());
        }
        // The reverse direction: x64 takes the check from x86, while M2M, the last game clicked,
        // keeps its own.
        ASSERT_TRUE(d.Click(IDC_RADIO_X64));
        EXPECT_FALSE(d.Control(IDC_RADIO_X86).IsChecked());
        EXPECT_TRUE(d.Control(IDC_RADIO_M2M).IsChecked());
        d.Control(IDC_RADIO_X86).Enable(false);
        EXPECT_FALSE(d.Click(IDC_RADIO_X86));
        EXPECT_TRUE(d.Control(IDC_RADIO_X64).IsChecked());
    });
    dialog.DoModal();
}

TEST_F(DialogFrameworkTest, EnterSavesTheDataAndEndsWithOkTheCloseBoxWithCancel) {
    PlainDialog dialog(IDD_KESTRO_EN_DIALOG);
    dialog.m_text = u"shown";
    backend.SetUser([](HeadlessDialog& d) {
        EXPECT_EQ(d.Control(IDC_EDIT_HINT).Text(), u"shown");
        d.Control(IDC_EDIT_HINT).SetText(u"typed");
        d.PressEnter();
    });
    EXPECT_EQ(dialog.DoModal(), gui::kIdOk);
    EXPECT_EQ(dialog.m_text, u"typed");

    // The second run reuses the same object, so m_text starts as "typed"; the close box must leave
    // it so and discard "dropped".
    backend.SetUser([](HeadlessDialog& d) {
        d.Control(IDC_EDIT_HINT).SetText(u"dropped");
        d.Close();
    });
    EXPECT_EQ(dialog.DoModal(), gui::kIdCancel);
    EXPECT_EQ(dialog.m_text, u"typed");
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

// A handler's exception ends the dialog and reaches the caller of DoModal, as it does on
// Windows, where the framework must not let it unwind through the system's frames.
class ThrowingDialog : public CDialogEx {
public:
    ThrowingDialog() : CDialogEx(IDD_KESTRO_EN_DIALOG) {}

protected:
    const gui::MessageMap* GetMessageMap() const override {
        // Static, so it is built once and the returned pointer stays valid after the call. Linking
        // it to the base class's map lets commands without an entry here reach the base handlers.
        static const gui::EventTable<ThrowingDialog> table(
            CDialogEx::GetThisMessageMap(),
            {gui::CommandEntry(gui::kBnClicked, IDC_BUTTON_COLLECT, &ThrowingDialog::OnCollect)});
        return &table;
    }
    void OnCollect() { throw std::runtime_error("handler failed"); }
};

TEST_F(DialogFrameworkTest, HandlerExceptionComesOutOfDoModal) {
    ThrowingDialog dialog;
    backend.SetUser([](HeadlessDialog& d) { d.Click(IDC_BUTTON_COLLECT); });
    EXPECT_THROW(dialog.DoModal(), std::runtime_error);
    // The window must be gone even though an exception, not a command, ended the dialog.
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST_F(DialogFrameworkTest, NoDialogsWithoutABackend) {
    gui::SetDialogBackend(nullptr);
    PlainDialog dialog(IDD_KESTRO_DIALOG);
    EXPECT_FALSE(gui::DialogsAvailable());
    EXPECT_EQ(dialog.DoModal(), -1);
    // Puts the fixture's backend back before its scope is destroyed. The checks above are EXPECTs,
    // which go on after a failure, so this line is reached even then.
    gui::SetDialogBackend(&backend);
}

} // namespace
} // namespace kestro_test
