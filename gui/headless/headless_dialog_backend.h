#pragma once
// The dialog backend of the native tests: dialogs built from template data, driven by a test that
// plays the user while the modal run lasts.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "gui/dialog_backend.h"
#include "gui/dialog_template.h"
#include "gui/headless/headless_dialog.h"

namespace gui::headless {

class HeadlessDialogBackend final : public DialogBackend {
public:
    using TemplateLookup = std::function<const DialogTemplate*(int templateId)>;
    // Plays the user once the dialog has been initialised. A dialog the user leaves open is then
    // closed as the close box closes it; one that stays open after that (it ends once work of its
    // own is done) gets its posted messages, as the system's loop would go on handing them, until
    // it ends or nothing is posted for a minute.
    using User = std::function<void(HeadlessDialog& dialog)>;

    explicit HeadlessDialogBackend(TemplateLookup templates);

    void SetUser(User user) { user_ = std::move(user); }
    // The dialog of the modal run in progress, or null.
    HeadlessDialog* Current() const { return current_; }
    // The resource identifier an icon handle of this backend was loaded from; 0 for any other.
    int IconResource(IconHandle icon) const;

    std::intptr_t RunModal(int templateId, WindowHandle parent,
                           DialogMessageTarget& target) override;
    void EndModal(WindowHandle dialog, std::intptr_t result) override;
    WindowHandle DialogItem(WindowHandle dialog, int id) override;
    std::intptr_t Send(WindowHandle window, unsigned message, std::uintptr_t wParam,
                       std::intptr_t lParam) override;
    // Queues the message on the dialog for its PumpPosted. A handle of a dialog whose run is over
    // is refused, as the system refuses a destroyed window.
    bool Post(WindowHandle window, unsigned message, std::uintptr_t wParam,
              std::intptr_t lParam) override;
    bool Enable(WindowHandle window, bool enable) override;
    bool IsEnabled(WindowHandle window) override;
    void SetText(WindowHandle window, const std::u16string& text) override;
    std::u16string Text(WindowHandle window) override;
    bool IsMinimized(WindowHandle window) override;
    Rect ClientRect(WindowHandle window) override;
    int SystemMetric(int index) override;
    IconHandle LoadIconResource(int resourceId) override;
    std::unique_ptr<PaintSession> BeginPaint(WindowHandle window) override;
    bool DrawIcon(DeviceContextHandle context, int x, int y, IconHandle icon) override;

private:
    struct Icon {
        int resourceId;
    };

    TemplateLookup templates_;
    User user_;
    HeadlessDialog* current_ = nullptr;
    std::map<int, std::unique_ptr<Icon>> icons_;
    // The dialogs whose modal run is in progress, which other threads may post to.
    std::mutex liveMutex_;
    std::set<WindowHandle> live_;
};

// Icons of the headless backend are 32 by 32 units, like the system's large icons.
inline constexpr int kHeadlessIconSize = 32;

} // namespace gui::headless
