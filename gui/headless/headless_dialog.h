#pragma once
// A dialog without a window system: the controls of a dialog template as plain objects (check
// state, enabled state, list lines, edit text) that answer the messages the real controls answer,
// and the user's actions (clicks, line selection, Enter, the close box, painting) simulated.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gui/dialog_backend.h"
#include "gui/dialog_template.h"

namespace gui::headless {

enum class ControlKind {
    PushButton,
    DefaultPushButton,
    AutoRadioButton,
    GroupBox,
    ListBox,
    Edit,
    Other
};

// What a window handle of this backend points at.
class HeadlessWindow {
public:
    virtual ~HeadlessWindow() = default;
    WindowHandle Handle() { return static_cast<HeadlessWindow*>(this); }
    static HeadlessWindow* FromHandle(WindowHandle handle) {
        return static_cast<HeadlessWindow*>(handle);
    }
};

class HeadlessDialog;

class HeadlessControl final : public HeadlessWindow {
public:
    HeadlessControl(HeadlessDialog& dialog, const DialogControlTemplate& source);

    const DialogControlTemplate& Template() const { return source_; }
    int Id() const { return source_.id; }
    ControlKind Kind() const { return kind_; }
    std::uint32_t Style() const { return source_.style; }
    bool IsEnabled() const { return enabled_; }
    bool IsChecked() const { return checked_; }
    const std::u16string& Text() const { return text_; }
    const std::vector<std::u16string>& Lines() const { return lines_; }
    int Selection() const { return selection_; }
    // Every EnableWindow call on the control, in order: the enabled state it asked for.
    const std::vector<bool>& EnableHistory() const { return enableHistory_; }

    // The control's own handling of a message sent to it.
    std::intptr_t Receive(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // Returns whether it was disabled before.
    bool Enable(bool enable);
    void SetText(const std::u16string& text) { text_ = text; }
    void SetChecked(bool checked) { checked_ = checked; }

private:
    std::intptr_t ReceiveListMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    HeadlessDialog& dialog_;
    DialogControlTemplate source_;
    ControlKind kind_;
    bool enabled_;
    bool checked_ = false;
    std::u16string text_;
    std::vector<std::u16string> lines_;
    int selection_ = -1;
    std::vector<bool> enableHistory_;
};

// What happened while the dialog was painted.
struct PaintRecord {
    enum class Kind { DefaultPaint, EraseIconBackground, DrawIcon };
    Kind kind;
    int x = 0;
    int y = 0;
    IconHandle icon = nullptr;
};

class HeadlessDialog final : public HeadlessWindow {
public:
    HeadlessDialog(const DialogTemplate& source, DialogMessageTarget& target);

    // --- What a user does.
    // Clicks a control as BM_CLICK does: an enabled auto radio button is checked and the other
    // radio buttons of its group unchecked; then the dialog is told BN_CLICKED. False when the
    // control is disabled or the dialog has ended.
    bool Click(int id);
    // Selects a line of a list box; a list box with LBS_NOTIFY tells the dialog LBN_SELCHANGE.
    bool SelectLine(int id, int index);
    // Enter with no push button focused, and Esc or the close box.
    void PressEnter();
    void Close();
    void SetMinimized(bool minimized) { minimized_ = minimized; }
    void SetClientSize(int width, int height);
    // Sends WM_PAINT to the dialog; what was drawn is in PaintRecords().
    void Paint();
    IconHandle QueryDragIcon();
    // The message loop, which only runs when the test runs it: hands the messages posted so far
    // to the dialog, in the order they were posted, and returns how many it handed.
    std::size_t PumpPosted();
    // Waits until a message is posted or `limit` has passed; true when one is waiting.
    bool WaitForPosted(std::chrono::milliseconds limit);

    // --- What a user sees.
    const DialogTemplate& Template() const { return source_; }
    // The control with identifier `id`; throws std::out_of_range when there is none.
    HeadlessControl& Control(int id);
    HeadlessControl* FindControl(int id);
    const std::vector<std::unique_ptr<HeadlessControl>>& Controls() const { return controls_; }
    // The icon set with WM_SETICON for ICON_BIG or ICON_SMALL.
    IconHandle Icon(std::uintptr_t which) const;
    const std::vector<PaintRecord>& PaintRecords() const { return paintRecords_; }
    const std::u16string& Caption() const { return caption_; }
    bool Ended() const { return ended_; }
    std::intptr_t Result() const { return result_; }
    // The posted messages not yet handed to the dialog.
    std::size_t PostedCount() const;

    // --- The backend's side.
    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // Any thread: queues a message for PumpPosted.
    void Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void End(std::intptr_t result);
    bool IsMinimized() const { return minimized_; }
    Rect ClientRect() const { return client_; }
    void SetCaption(const std::u16string& caption) { caption_ = caption; }
    void Record(const PaintRecord& record) { paintRecords_.push_back(record); }
    void Notify(HeadlessControl& control, unsigned notification);
    // Unchecks the auto radio buttons of `control`'s group other than `control`.
    void UncheckGroupOf(const HeadlessControl& control);

private:
    std::intptr_t DefaultHandling(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    struct PostedMessage {
        unsigned message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };

    DialogTemplate source_;
    DialogMessageTarget& target_;
    std::vector<std::unique_ptr<HeadlessControl>> controls_;
    std::u16string caption_;
    IconHandle bigIcon_ = nullptr;
    IconHandle smallIcon_ = nullptr;
    std::vector<PaintRecord> paintRecords_;
    Rect client_;
    bool minimized_ = false;
    bool ended_ = false;
    std::intptr_t result_ = 0;
    mutable std::mutex postedMutex_;
    std::condition_variable postedArrived_;
    std::deque<PostedMessage> posted_;
};

// Dialog units to pixels as the headless dialogs count them: a fixed character cell of 6 by 13
// pixels, four horizontal and eight vertical units to a cell.
inline constexpr int kHeadlessCellWidth = 6;
inline constexpr int kHeadlessCellHeight = 13;

// The kind of a control from its class and style.
ControlKind KindOf(const DialogControlTemplate& control);

} // namespace gui::headless
