// The dialog framework on the headless backend, with the templates of the resource script: the
// templates are sound and agree with the catalogue, radio groups behave as the system's auto radio
// buttons do, and a dialog ends the way the system ends it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "catalog/game_catalog.h"
#include "gui/dialog.h"
#include "gui/headless/headless_dialog_backend.h"
#include "tests/ui/dialog_templates.h"
#include "ui/language_designs.h"
#include "ui/resources/resource.h"

namespace kestro_test {
namespace {

using gui::headless::ControlKind;
using gui::headless::HeadlessDialog;
using gui::headless::HeadlessDialogBackend;

using gui::DialogControlTemplate;
using gui::DialogTemplate;

bool IsRadio(const DialogControlTemplate& control) {
    return gui::headless::KindOf(control) == ControlKind::AutoRadioButton;
}

bool IsGroupBox(const DialogControlTemplate& control) {
    return gui::headless::KindOf(control) == ControlKind::GroupBox;
}

bool Inside(const DialogControlTemplate& inner, const DialogControlTemplate& frame) {
    return inner.x >= frame.x && inner.y >= frame.y && inner.x + inner.cx <= frame.x + frame.cx &&
           inner.y + inner.cy <= frame.y + frame.cy;
}

bool Overlap(const DialogControlTemplate& a, const DialogControlTemplate& b) {
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

std::string Name(const DialogControlTemplate& control) {
    return control.id == gui::kNoControlId ? "a frame" : std::to_string(control.id);
}

// The groups of radios in template order: a group runs from a radio that starts one to the next
// control that is not a radio or starts a group of its own.
std::vector<std::vector<const DialogControlTemplate*>> RadioGroups(const DialogTemplate& dialog) {
    std::vector<std::vector<const DialogControlTemplate*>> groups;
    bool inGroup = false;
    for (const DialogControlTemplate& control : dialog.controls) {
        if (!IsRadio(control)) {
            inGroup = false;
            continue;
        }
        if (!inGroup || (control.style & gui::kWsGroup) != 0) {
            groups.emplace_back();
        }
        groups.back().push_back(&control);
        inGroup = true;
    }
    return groups;
}

// What every template of the program must keep, whatever its layout.
void ExpectSoundTemplate(const DialogTemplate& dialog) {
    std::set<int> ids;
    for (const DialogControlTemplate& control : dialog.controls) {
        SCOPED_TRACE("control " + Name(control));
        if (control.id != gui::kNoControlId) {
            EXPECT_TRUE(ids.insert(control.id).second) << "identifier used twice";
        }
        // Enter and Esc must not reach a command of their own.
        EXPECT_NE(control.id, gui::kIdOk);
        EXPECT_NE(control.id, gui::kIdCancel);
        EXPECT_NE(gui::headless::KindOf(control), ControlKind::DefaultPushButton);
        EXPECT_EQ(control.style & (gui::kWsChild | gui::kWsVisible | gui::kWsDisabled),
                  gui::kWsChild | gui::kWsVisible);
        EXPECT_TRUE(control.x >= 0 && control.y >= 0 && control.x + control.cx <= dialog.cx &&
                    control.y + control.cy <= dialog.cy)
            << "outside the dialog";
    }
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        for (std::size_t j = i + 1; j < dialog.controls.size(); ++j) {
            const DialogControlTemplate& a = dialog.controls[i];
            const DialogControlTemplate& b = dialog.controls[j];
            if (!IsGroupBox(a) && !IsGroupBox(b)) {
                EXPECT_FALSE(Overlap(a, b)) << Name(a) << " overlaps " << Name(b);
            }
        }
    }
}

// Each radio group starts a group (the first control of a dialog starts one by itself), so that
// checking a radio unchecks only its own group; and all of it lies in one frame.
void ExpectFramedRadioGroups(const DialogTemplate& dialog) {
    for (const auto& group : RadioGroups(dialog)) {
        const DialogControlTemplate& first = *group.front();
        SCOPED_TRACE("radio group of " + Name(first));
        EXPECT_TRUE((first.style & gui::kWsGroup) != 0 || &first == &dialog.controls.front());
        const DialogControlTemplate* frame = nullptr;
        for (const DialogControlTemplate& control : dialog.controls) {
            if (IsGroupBox(control) && Inside(first, control)) {
                frame = &control;
            }
        }
        ASSERT_NE(frame, nullptr) << "no frame around the group";
        for (const DialogControlTemplate* radio : group) {
            EXPECT_TRUE(Inside(*radio, *frame)) << Name(*radio) << " leaves its frame";
        }
    }
}

// The log keeps lines in the order they are added; the hint is shown, never edited.
void ExpectLogAndHint(const DialogTemplate& dialog) {
    const DialogControlTemplate* list = nullptr;
    const DialogControlTemplate* hint = nullptr;
    for (const DialogControlTemplate& control : dialog.controls) {
        list = control.id == IDC_LIST_LOG ? &control : list;
        hint = control.id == IDC_EDIT_HINT ? &control : hint;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(gui::headless::KindOf(*list), ControlKind::ListBox);
    EXPECT_EQ(list->style & gui::kLbsSort, 0u);
    EXPECT_EQ(gui::headless::KindOf(*hint), ControlKind::Edit);
    EXPECT_NE(hint->style & gui::kEsReadOnly, 0u);
    EXPECT_NE(hint->style & gui::kEsMultiline, 0u);
}

TEST(DialogTemplates, BothTemplatesAreSound) {
    for (int id : {IDD_KESTRO_DIALOG, IDD_KESTRO_EN_DIALOG}) {
        SCOPED_TRACE(id);
        const DialogTemplate* dialog = FindDialogTemplate(id);
        ASSERT_NE(dialog, nullptr);
        ExpectSoundTemplate(*dialog);
        ExpectFramedRadioGroups(*dialog);
        ExpectLogAndHint(*dialog);
        EXPECT_EQ(dialog->caption, u"Kestro");
        EXPECT_EQ(dialog->style &
                      (gui::kWsPopup | gui::kWsCaption | gui::kWsSysMenu | gui::kDsModalFrame),
                  gui::kWsPopup | gui::kWsCaption | gui::kWsSysMenu | gui::kDsModalFrame);
    }
    // Only the Korean dialog is a window of its own on the taskbar.
    EXPECT_EQ(FindDialogTemplate(IDD_KESTRO_DIALOG)->exStyle, gui::kWsExAppWindow);
    EXPECT_EQ(FindDialogTemplate(IDD_KESTRO_EN_DIALOG)->exStyle, 0u);
}

// The captions the catalogue gives each game are the ones the templates show, and every radio of
// a dialog's game group selects a game of that dialog.
TEST(DialogTemplates, GameRadiosShowTheirCatalogueCaptions) {
    for (const ui::CollectorDesign* design : {&ui::KoreanDesign(), &ui::EnglishDesign()}) {
        SCOPED_TRACE(design->templateId);
        const DialogTemplate* dialog = FindDialogTemplate(static_cast<int>(design->templateId));
        ASSERT_NE(dialog, nullptr);
        std::map<int, const DialogControlTemplate*> controls;
        for (const DialogControlTemplate& control : dialog->controls) {
            controls[control.id] = &control;
        }
        std::set<int> gameRadios;
        for (const ui::GameRadio& game : design->gameRadios) {
            SCOPED_TRACE(game.radio);
            gameRadios.insert(game.radio);
            ASSERT_EQ(controls.count(game.radio), 1u);
            EXPECT_TRUE(IsRadio(*controls[game.radio]));
            const catalog::DialogSelection* row = design->findSelection(game.game);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(controls[game.radio]->text, row->caption);
        }
        const auto groups = RadioGroups(*dialog);
        ASSERT_FALSE(groups.empty());
        std::set<int> firstGroup;
        for (const DialogControlTemplate* radio : groups.front()) {
            firstGroup.insert(radio->id);
        }
        EXPECT_EQ(firstGroup, gameRadios);
        EXPECT_EQ(groups.size(), design->hasBitsRadios ? 2u : 1u);
    }
}

// A dialog of the framework with no handlers of its own, on a template of the program.
class PlainDialog : public CDialogEx {
public:
    explicit PlainDialog(unsigned templateId) : CDialogEx(templateId) {}
    CString m_text;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_EDIT_HINT, m_text); }
};

class DialogFrameworkTest : public ::testing::Test {
protected:
    HeadlessDialogBackend backend{&FindDialogTemplate};
    gui::ScopedDialogBackend scope{backend};
};

TEST_F(DialogFrameworkTest, ClickedRadioUnchecksOnlyTheRadiosOfItsOwnGroup) {
    PlainDialog dialog(IDD_KESTRO_DIALOG);
    backend.SetUser([](HeadlessDialog& d) {
        ASSERT_TRUE(d.Click(IDC_RADIO_X86));
        for (int game : {1006, 1012, 1007, 1013, 1008, 1014, 1009, 1015, 1010, 1011, 1016, 1017}) {
            ASSERT_TRUE(d.Click(game));
            for (int other :
                 {1006, 1012, 1007, 1013, 1008, 1014, 1009, 1015, 1010, 1011, 1016, 1017}) {
                EXPECT_EQ(d.Control(other).IsChecked(), other == game) << game << " " << other;
            }
            EXPECT_TRUE(d.Control(IDC_RADIO_X86).IsChecked());
        }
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
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

// Posts from its Collect handler: to itself, then from another thread through a poster it keeps,
// then to itself again.
class PostingDialog : public CDialogEx {
public:
    static constexpr unsigned kFirst = gui::kWmApp + 7;
    static constexpr unsigned kSecond = gui::kWmApp + 8;

    PostingDialog() : CDialogEx(IDD_KESTRO_EN_DIALOG) {}

    std::vector<unsigned> handled;
    std::vector<BOOL> posted;
    std::function<void()> poster;

protected:
    const gui::MessageMap* GetMessageMap() const override {
        static const gui::EventTable<PostingDialog> table(
            CDialogEx::GetThisMessageMap(),
            {gui::CommandEntry(gui::kBnClicked, IDC_BUTTON_COLLECT, &PostingDialog::OnCollect),
             gui::MessageEntry(kFirst, &PostingDialog::OnFirst),
             gui::MessageEntry(kSecond, &PostingDialog::OnSecond)});
        return &table;
    }
    void OnCollect() {
        posted.push_back(PostMessage(kFirst));
        poster = MessagePoster(kSecond);
        std::thread other(poster);
        other.join();
        posted.push_back(PostMessage(kFirst));
    }
    void OnFirst() { handled.push_back(kFirst); }
    void OnSecond() { handled.push_back(kSecond); }
};

// Posted messages wait for the message loop and reach their handlers in the order they were
// posted, from whichever thread; once the dialog is gone, posting to it is refused.
TEST_F(DialogFrameworkTest, PostedMessagesWaitForTheLoopAndComeInOrder) {
    PostingDialog dialog;
    gui::WindowHandle window = nullptr;
    backend.SetUser([&](HeadlessDialog& d) {
        window = d.Handle();
        ASSERT_TRUE(d.Click(IDC_BUTTON_COLLECT));
        EXPECT_EQ(dialog.posted, (std::vector<BOOL>{TRUE, TRUE}));
        EXPECT_TRUE(dialog.handled.empty());
        EXPECT_EQ(d.PostedCount(), 3u);
        EXPECT_EQ(d.PumpPosted(), 3u);
        EXPECT_EQ(dialog.handled,
                  (std::vector<unsigned>{PostingDialog::kFirst, PostingDialog::kSecond,
                                         PostingDialog::kFirst}));
        EXPECT_EQ(d.PumpPosted(), 0u);
    });
    dialog.DoModal();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(backend.Post(window, PostingDialog::kFirst, 0, 0));
    dialog.poster();
    EXPECT_EQ(dialog.handled.size(), 3u);
    EXPECT_EQ(dialog.PostMessage(PostingDialog::kFirst), FALSE);
}

// Asked to end, it ends only from a message another thread posts, as a dialog does that first
// waits for work of its own; its result tells that end from the one the backend would force.
class LateEndingDialog : public CDialogEx {
public:
    static constexpr unsigned kDone = gui::kWmApp + 9;

    LateEndingDialog() : CDialogEx(IDD_KESTRO_EN_DIALOG) {}
    ~LateEndingDialog() override {
        if (worker_.joinable()) {
            worker_.join();
        }
    }

protected:
    const gui::MessageMap* GetMessageMap() const override {
        static const gui::EventTable<LateEndingDialog> table(
            CDialogEx::GetThisMessageMap(), {gui::MessageEntry(kDone, &LateEndingDialog::OnDone)});
        return &table;
    }
    void OnCancel() override {
        if (!worker_.joinable()) {
            worker_ = std::thread(MessagePoster(kDone));
        }
    }
    void OnDone() { EndDialog(gui::kIdOk); }

private:
    std::thread worker_;
};

// The system's loop goes on after a close the dialog did not end at once; the headless one must
// too, or a dialog that ends after its work would be cut short in every test that leaves it open.
TEST_F(DialogFrameworkTest, ClosedDialogThatEndsFromAPostedMessageGetsThatMessage) {
    LateEndingDialog dialog;
    backend.SetUser([](HeadlessDialog& /*d*/) {});
    EXPECT_EQ(dialog.DoModal(), gui::kIdOk);
}

TEST_F(DialogFrameworkTest, NoDialogsWithoutABackend) {
    gui::SetDialogBackend(nullptr);
    PlainDialog dialog(IDD_KESTRO_DIALOG);
    EXPECT_FALSE(gui::DialogsAvailable());
    EXPECT_EQ(dialog.DoModal(), -1);
    gui::SetDialogBackend(&backend);
}

} // namespace
} // namespace kestro_test
