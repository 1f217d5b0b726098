/*
 * Keeps one process-wide replacement backend that, while set, takes precedence over the system's;
 * it is consulted anew on each lookup.
 */
#include "gui/dialog_backend.h"

namespace gui {
namespace {

DialogBackend* g_override = nullptr;

} // namespace

DialogBackend* CurrentDialogBackend() {
    return g_override != nullptr ? g_override : SystemDialogBackend();
}

DialogBackend* SetDialogBackend(DialogBackend* backend) {
    DialogBackend* previous = g_override;
    g_override = backend;
    return previous;
}

bool DialogsAvailable() {
    return CurrentDialogBackend() != nullptr;
}

} // namespace gui
