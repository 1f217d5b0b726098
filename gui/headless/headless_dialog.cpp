/*
 * Plays a dialog in memory: user actions and posted messages become window messages that go
 * through HeadlessDialog::Send, first to the message target and, when that declines, to a small
 * default handling. Controls answer messages themselves and reach back to the dialog only for a
 * click, which arrives at the target as WM_COMMAND. Once End has run, Send drops what it is given,
 * so late messages no longer reach the target. Only the posted queue is guarded by a mutex; the
 * other state must be used from the thread that runs the dialog.
 */
#include "gui/headless/headless_dialog.h"

#include <stdexcept>

#include "platform/text/ascii_case.h"

namespace gui::headless {
namespace {

bool SameClass(const std::u16string& name, const char16_t* expected) {
    return platform::EqualIgnoringAsciiCase(name, expected);
}

// Only the type bits are compared, so flags such as WS_GROUP or WS_DISABLED in the same style word
// do not change the kind.
ControlKind ButtonKind(std::uint32_t style) {
    switch (style & kBsTypeMask) {
    case kBsPushButton:
        return ControlKind::PushButton;
    case kBsDefPushButton:
        return ControlKind::DefaultPushButton;
    case kBsGroupBox:
        return ControlKind::GroupBox;
    case kBsAutoRadioButton:
        return ControlKind::AutoRadioButton;
    default:
        return ControlKind::Other;
    }
}

// Copies `text` and a terminator to the caller's buffer of `size` units (all of it when `size`
// is not given, as LB_GETTEXT trusts its caller) and returns the units copied.
std::intptr_t CopyOut(const std::u16string& text, std::intptr_t buffer, std::size_t size) {
    auto* out = reinterpret_cast<char16_t*>(buffer);
    if (out == nullptr || size == 0) {
        return 0;
    }
    // One unit is kept for the terminator: "abc" into 3 units gives "ab" and returns 2, into 4
    // units it fits whole and returns 3.
    const std::size_t count = text.size() < size ? text.size() : size - 1;
    text.copy(out, count);
    out[count] = u'\0';
    return static_cast<std::intptr_t>(count);
}

} // namespace

ControlKind KindOf(const DialogControlTemplate& control) {
    if (SameClass(control.className, u"Button")) {
        return ButtonKind(control.style);
    }
    if (SameClass(control.className, u"ListBox")) {
        return ControlKind::ListBox;
    }
    if (SameClass(control.className, u"Edit")) {
        return ControlKind::Edit;
    }
    return ControlKind::Other;
}

// The template entry is copied, but the dialog is held by reference and must outlive the control.
HeadlessControl::HeadlessControl(HeadlessDialog& dialog, const DialogControlTemplate& source)
    : dialog_(dialog), source_(source), kind_(KindOf(source)),
      enabled_((source.style & kWsDisabled) == 0), text_(source.text) {}

bool HeadlessControl::Enable(bool enable) {
    const bool wasDisabled = !enabled_;
    enabled_ = enable;
    enableHistory_.push_back(enable);
    return wasDisabled;
}

std::intptr_t HeadlessControl::Receive(unsigned message, std::uintptr_t wParam,
                                       std::intptr_t lParam) {
    switch (message) {
    case kWmSetText:
        text_ = lParam != 0 ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : u"";
        return 1;
    case kWmGetTextLength:
        return static_cast<std::intptr_t>(text_.size());
    case kWmGetText:
        return CopyOut(text_, lParam, wParam);
    default:
        break;
    }
    if (kind_ == ControlKind::ListBox) {
        return ReceiveListMessage(message, wParam, lParam);
    }
    const bool checkable = kind_ == ControlKind::AutoRadioButton;
    switch (message) {
    case kBmGetCheck:
        return checkable && checked_ ? static_cast<std::intptr_t>(kBstChecked) : 0;
    case kBmSetCheck:
        if (checkable) {
            checked_ = wParam == kBstChecked;
        }
        return 0;
    case kBmClick:
        // Goes through the dialog, so a click sent as a message has the same effects as a user's:
        // ignored when disabled, group updated, target notified.
        dialog_.Click(source_.id);
        return 0;
    default:
        return 0;
    }
}

std::intptr_t HeadlessControl::ReceiveListMessage(unsigned message, std::uintptr_t wParam,
                                                  std::intptr_t lParam) {
    // The index is unsigned, so -1 becomes a huge value and is out of range like an index past the
    // end; LB_SETCURSEL with -1 thus clears the selection and returns LB_ERR.
    const bool inRange = wParam < lines_.size();
    switch (message) {
    case kLbResetContent:
        lines_.clear();
        selection_ = -1;
        return 0;
    case kLbAddString:
        if (lParam == 0) {
            return kLbErr;
        }
        lines_.emplace_back(reinterpret_cast<const char16_t*>(lParam));
        return static_cast<std::intptr_t>(lines_.size() - 1);
    case kLbGetCount:
        return static_cast<std::intptr_t>(lines_.size());
    case kLbGetTextLen:
        return inRange ? static_cast<std::intptr_t>(lines_[wParam].size()) : kLbErr;
    case kLbGetText:
        return inRange ? CopyOut(lines_[wParam], lParam, lines_[wParam].size() + 1) : kLbErr;
    case kLbSetCurSel:
        selection_ = inRange ? static_cast<int>(wParam) : -1;
        return inRange ? static_cast<std::intptr_t>(wParam) : kLbErr;
    case kLbGetCurSel:
        return selection_;
    default:
        return 0;
    }
}

HeadlessDialog::HeadlessDialog(const DialogTemplate& source, DialogMessageTarget& target)
    : source_(source), target_(target), caption_(source.caption) {
    controls_.reserve(source_.controls.size());
    for (const DialogControlTemplate& control : source_.controls) {
        // Each control is a separate heap object because its address serves as its window handle
        // and must stay put.
        controls_.push_back(std::make_unique<HeadlessControl>(*this, control));
    }
    // Multiplying before dividing loses less to rounding: 200 by 100 units give 200 * 6 / 4 = 300
    // and 100 * 13 / 8 = 162 pixels, rounded down.
    SetClientSize(source_.cx * kHeadlessCellWidth / 4, source_.cy * kHeadlessCellHeight / 8);
}

void HeadlessDialog::SetClientSize(int width, int height) {
    client_ = Rect{0, 0, width, height};
}

HeadlessControl* HeadlessDialog::FindControl(int id) {
    for (const auto& control : controls_) {
        // Several controls may share kNoControlId, so that identifier finds nothing; with other
        // duplicates the first in template order wins.
        if (control->Id() == id && id != kNoControlId) {
            return control.get();
        }
    }
    return nullptr;
}

HeadlessControl& HeadlessDialog::Control(int id) {
    HeadlessControl* control = FindControl(id);
    if (control == nullptr) {
        throw std::out_of_range("the dialog has no control " + std::to_string(id));
    }
    return *control;
}

bool HeadlessDialog::Click(int id) {
    HeadlessControl& control = Control(id);
    if (ended_ || !control.IsEnabled()) {
        return false;
    }
    if (control.Kind() == ControlKind::AutoRadioButton) {
        // The check marks are settled before the notification, so the handler already reads the
        // new choice.
        control.SetChecked(true);
        UncheckGroupOf(control);
    }
    Notify(control, kBnClicked);
    return true;
}

bool HeadlessDialog::SelectLine(int id, int index) {
    HeadlessControl& list = Control(id);
    if (ended_ || !list.IsEnabled() || list.Kind() != ControlKind::ListBox) {
        return false;
    }
    // A negative or too large index is refused, yet the failed LB_SETCURSEL has still cleared the
    // earlier selection.
    if (list.Receive(kLbSetCurSel, static_cast<std::uintptr_t>(index), 0) == kLbErr) {
        return false;
    }
    if ((list.Style() & kLbsNotify) != 0) {
        Notify(list, kLbnSelChange);
    }
    return true;
}

void HeadlessDialog::PressEnter() {
    Send(kWmCommand, MakeCommandParam(kIdOk, kBnClicked), 0);
}

void HeadlessDialog::Close() {
    Send(kWmCommand, MakeCommandParam(kIdCancel, kBnClicked), 0);
}

void HeadlessDialog::Paint() {
    Send(kWmPaint, 0, 0);
}

IconHandle HeadlessDialog::QueryDragIcon() {
    return reinterpret_cast<IconHandle>(Send(kWmQueryDragIcon, 0, 0));
}

void HeadlessDialog::Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.push_back(PostedMessage{message, wParam, lParam});
    }
    postedArrived_.notify_all();
}

std::size_t HeadlessDialog::PostedCount() const {
    std::lock_guard<std::mutex> lock(postedMutex_);
    return posted_.size();
}

bool HeadlessDialog::WaitForPosted(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(postedMutex_);
    return postedArrived_.wait_for(lock, limit, [this] { return !posted_.empty(); });
}

// Each message is taken off the queue before it is handled, so a handler that posts again, or a
// thread that posts meanwhile, finds the queue consistent; those wait for the next pump.
std::size_t HeadlessDialog::PumpPosted() {
    std::size_t handed = 0;
    // The number is fixed up front, so a handler that posts again each time cannot keep one pump
    // running forever: with 2 waiting and 1 posted meanwhile, 2 are handed on and 1 stays.
    std::size_t waiting = PostedCount();
    while (waiting-- > 0) {
        PostedMessage next{};
        {
            std::lock_guard<std::mutex> lock(postedMutex_);
            next = posted_.front();
            posted_.pop_front();
        }
        // Sent with the mutex free, since a handler may call Post, which locks it. After the
        // dialog has ended the message is still removed and counted, but Send ignores it.
        Send(next.message, next.wParam, next.lParam);
        ++handed;
    }
    return handed;
}

IconHandle HeadlessDialog::Icon(std::uintptr_t which) const {
    return which == kIconBig ? bigIcon_ : smallIcon_;
}

void HeadlessDialog::Notify(HeadlessControl& control, unsigned notification) {
    Send(kWmCommand, MakeCommandParam(control.Id(), notification),
         reinterpret_cast<std::intptr_t>(control.Handle()));
}

// A group runs from a control with WS_GROUP (or the first control) up to the next control with
// WS_GROUP, which starts the next group.
void HeadlessDialog::UncheckGroupOf(const HeadlessControl& control) {
    std::size_t index = 0;
    // `control` must be one of this dialog's controls; nothing else stops the search.
    while (controls_[index].get() != &control) {
        ++index;
    }
    std::size_t first = index;
    while (first > 0 && (controls_[first]->Style() & kWsGroup) == 0) {
        --first;
    }
    // With WS_GROUP on controls 1 and 4, a click on 3 walks back to 1 and then covers 1 to 3,
    // stopping at 4. The test i > first keeps the group's own opening flag from ending the loop at
    // once.
    for (std::size_t i = first; i < controls_.size(); ++i) {
        HeadlessControl& other = *controls_[i];
        if (i > first && (other.Style() & kWsGroup) != 0) {
            break;
        }
        if (&other != &control && other.Kind() == ControlKind::AutoRadioButton) {
            other.SetChecked(false);
        }
    }
}

std::intptr_t HeadlessDialog::Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (ended_) {
        return 0;
    }
    std::intptr_t result = 0;
    if (target_.HandleDialogMessage(Handle(), message, wParam, lParam, result)) {
        return result;
    }
    return DefaultHandling(message, wParam, lParam);
}

std::intptr_t HeadlessDialog::DefaultHandling(unsigned message, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
    switch (message) {
    case kWmSetIcon: {
        IconHandle& slot = wParam == kIconBig ? bigIcon_ : smallIcon_;
        IconHandle previous = slot;
        slot = reinterpret_cast<IconHandle>(lParam);
        return reinterpret_cast<std::intptr_t>(previous);
    }
    case kWmGetIcon:
        return reinterpret_cast<std::intptr_t>(Icon(wParam));
    case kWmPaint:
        Record(PaintRecord{PaintRecord::Kind::DefaultPaint});
        return 0;
    case kWmIconEraseBkgnd:
        Record(PaintRecord{PaintRecord::Kind::EraseIconBackground});
        return 1;
    case kWmSetText:
        caption_ = lParam != 0 ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : u"";
        return 1;
    case kWmClose:
        // Becomes an IDCANCEL command to the target, so the dialog stays open unless its handler
        // ends it.
        Close();
        return 0;
    default:
        return 0;
    }
}

void HeadlessDialog::End(std::intptr_t result) {
    // Only marks the run as over; the handler that called it carries on, and the backend's loop
    // sees the flag afterwards.
    ended_ = true;
    result_ = result;
}

} // namespace gui::headless
