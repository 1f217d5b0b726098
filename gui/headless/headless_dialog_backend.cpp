/*
 * Runs headless dialogs in place of a window system. RunModal builds the dialog, sends
 * WM_INITDIALOG, lets the simulated user act, then closes the dialog and pumps posted messages
 * until it ends; most other calls turn a handle back into a control or dialog and act on that
 * object. Window handles are plain object addresses, valid only while their dialog exists. Only
 * the set of live dialogs is locked, which lets Post be called from other threads; the rest must
 * stay on the thread running the dialog.
 */
#include "gui/headless/headless_dialog_backend.h"

#include <chrono>
#include <utility>

namespace gui::headless {
namespace {

HeadlessControl* AsControl(WindowHandle window) {
    // The cast inspects the object, so the handle must be null or point at a living window; a
    // window of the other kind gives null.
    return dynamic_cast<HeadlessControl*>(HeadlessWindow::FromHandle(window));
}

HeadlessDialog* AsDialog(WindowHandle window) {
    return dynamic_cast<HeadlessDialog*>(HeadlessWindow::FromHandle(window));
}

// Painting in progress: its context handle names the dialog being painted.
class HeadlessPaintSession final : public PaintSession {
public:
    explicit HeadlessPaintSession(HeadlessDialog& dialog) : dialog_(dialog) {}
    DeviceContextHandle Handle() const override { return dialog_.Handle(); }

private:
    HeadlessDialog& dialog_;
};

} // namespace

HeadlessDialogBackend::HeadlessDialogBackend(TemplateLookup templates)
    : templates_(std::move(templates)) {}

int HeadlessDialogBackend::IconResource(IconHandle icon) const {
    // Searches by address; 0 means that no icon loaded here has this handle.
    for (const auto& [id, loaded] : icons_) {
        if (loaded.get() == icon) {
            return id;
        }
    }
    return 0;
}

std::intptr_t HeadlessDialogBackend::RunModal(int templateId, WindowHandle /*parent*/,
                                              DialogMessageTarget& target) {
    const DialogTemplate* source = templates_ ? templates_(templateId) : nullptr;
    if (source == nullptr) {
        return -1;
    }
    HeadlessDialog dialog(*source, target);
    // Makes this dialog the current one and restores the previous one on each way out, exceptions
    // included, so a dialog opened from another's handler nests.
    struct CurrentRun {
        HeadlessDialog*& slot;
        HeadlessDialog* previous;
        ~CurrentRun() { slot = previous; }
    } run{current_, std::exchange(current_, &dialog)};
    // Declared after `dialog`, so it is destroyed first: the handle leaves the live set before the
    // object goes, and a concurrent Post either finishes beforehand or returns false. Registering
    // before WM_INITDIALOG lets that handler post already.
    struct Alive {
        HeadlessDialogBackend& backend;
        WindowHandle window;
        Alive(HeadlessDialogBackend& owner, WindowHandle handle) : backend(owner), window(handle) {
            std::lock_guard<std::mutex> lock(backend.liveMutex_);
            backend.live_.insert(window);
        }
        ~Alive() {
            std::lock_guard<std::mutex> lock(backend.liveMutex_);
            backend.live_.erase(window);
        }
        Alive(const Alive&) = delete;
        Alive& operator=(const Alive&) = delete;
    } alive(*this, dialog.Handle());

    std::intptr_t focus = 0;
    target.HandleDialogMessage(dialog.Handle(), kWmInitDialog, 0, 0, focus);
    if (!dialog.Ended() && user_) {
        user_(dialog);
    }
    if (!dialog.Ended()) {
        // A dialog the user left open is closed here. The target may put off ending it, for
        // example until a worker thread posts, which is what the loop below waits for.
        dialog.Close();
    }
    // Only a guard against a dialog that never ends, not a measure of speed.
    constexpr std::chrono::minutes kSilenceLimit(1);
    // The minute starts again after each pump, so it limits silence, not the whole run. When it
    // passes, the dialog is ended with IDCANCEL.
    while (!dialog.Ended() && dialog.WaitForPosted(kSilenceLimit)) {
        dialog.PumpPosted();
    }
    if (!dialog.Ended()) {
        dialog.End(kIdCancel);
    }
    return dialog.Result();
}

void HeadlessDialogBackend::EndModal(WindowHandle dialog, std::intptr_t result) {
    if (HeadlessDialog* window = AsDialog(dialog)) {
        window->End(result);
    }
}

WindowHandle HeadlessDialogBackend::DialogItem(WindowHandle dialog, int id) {
    HeadlessDialog* window = AsDialog(dialog);
    HeadlessControl* control = window != nullptr ? window->FindControl(id) : nullptr;
    return control != nullptr ? control->Handle() : nullptr;
}

std::intptr_t HeadlessDialogBackend::Send(WindowHandle window, unsigned message,
                                          std::uintptr_t wParam, std::intptr_t lParam) {
    if (HeadlessControl* control = AsControl(window)) {
        return control->Receive(message, wParam, lParam);
    }
    if (HeadlessDialog* dialog = AsDialog(window)) {
        return dialog->Send(message, wParam, lParam);
    }
    return 0;
}

// The handle is looked up before it is used: the dialog it named may be gone.
bool HeadlessDialogBackend::Post(WindowHandle window, unsigned message, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
    std::lock_guard<std::mutex> lock(liveMutex_);
    if (live_.count(window) == 0) {
        return false;
    }
    // No checked cast is needed, as the live set holds only dialogs; the lock is still held, so
    // the dialog cannot be destroyed during the call.
    static_cast<HeadlessDialog*>(HeadlessWindow::FromHandle(window))->Post(message, wParam, lParam);
    return true;
}

bool HeadlessDialogBackend::Enable(WindowHandle window, bool enable) {
    HeadlessControl* control = AsControl(window);
    return control != nullptr && control->Enable(enable);
}

bool HeadlessDialogBackend::IsEnabled(WindowHandle window) {
    if (HeadlessControl* control = AsControl(window)) {
        return control->IsEnabled();
    }
    return AsDialog(window) != nullptr;
}

void HeadlessDialogBackend::SetText(WindowHandle window, const std::u16string& text) {
    if (HeadlessControl* control = AsControl(window)) {
        control->SetText(text);
    } else if (HeadlessDialog* dialog = AsDialog(window)) {
        dialog->SetCaption(text);
    }
}

std::u16string HeadlessDialogBackend::Text(WindowHandle window) {
    if (HeadlessControl* control = AsControl(window)) {
        return control->Text();
    }
    if (HeadlessDialog* dialog = AsDialog(window)) {
        return dialog->Caption();
    }
    return {};
}

bool HeadlessDialogBackend::IsMinimized(WindowHandle window) {
    HeadlessDialog* dialog = AsDialog(window);
    return dialog != nullptr && dialog->IsMinimized();
}

Rect HeadlessDialogBackend::ClientRect(WindowHandle window) {
    if (HeadlessDialog* dialog = AsDialog(window)) {
        return dialog->ClientRect();
    }
    if (HeadlessControl* control = AsControl(window)) {
        const DialogControlTemplate& source = control->Template();
        // A control of 50 by 14 units gives 50 * 6 / 4 = 75 by 14 * 13 / 8 = 22 pixels, rounded
        // down.
        return Rect{0, 0, source.cx * kHeadlessCellWidth / 4, source.cy * kHeadlessCellHeight / 8};
    }
    return {};
}

int HeadlessDialogBackend::SystemMetric(int index) {
    return index == kSmCxIcon || index == kSmCyIcon ? kHeadlessIconSize : 0;
}

IconHandle HeadlessDialogBackend::LoadIconResource(int resourceId) {
    // The first call for a resource fills an empty slot; later calls return the same handle.
    std::unique_ptr<Icon>& icon = icons_[resourceId];
    if (!icon) {
        icon = std::make_unique<Icon>(Icon{resourceId});
    }
    return icon.get();
}

std::unique_ptr<PaintSession> HeadlessDialogBackend::BeginPaint(WindowHandle window) {
    HeadlessDialog* dialog = AsDialog(window);
    if (dialog == nullptr) {
        return nullptr;
    }
    return std::make_unique<HeadlessPaintSession>(*dialog);
}

bool HeadlessDialogBackend::DrawIcon(DeviceContextHandle context, int x, int y, IconHandle icon) {
    // The paint session hands out the dialog's own handle as its context, so the context leads
    // back to the dialog.
    HeadlessDialog* dialog = AsDialog(context);
    if (dialog == nullptr || icon == nullptr) {
        return false;
    }
    dialog->Record(PaintRecord{PaintRecord::Kind::DrawIcon, x, y, icon});
    return true;
}

} // namespace gui::headless
