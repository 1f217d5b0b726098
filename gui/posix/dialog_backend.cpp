#include "gui/dialog_backend.h"

namespace gui {

// The Linux port has no window system of its own; its dialog behaviour runs on the headless
// backend in the tests, which sets itself in place of this one.
DialogBackend* SystemDialogBackend() {
    return nullptr;
}

} // namespace gui
