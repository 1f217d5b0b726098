#pragma once
// Painting shared by both collector dialogs.
#include "gui/window_types.h"
#include "gui/wnd.h"

namespace ui {

// Paints `icon` centred in the client area of the minimized `dialog`, on the background the
// system erases for an icon.
void PaintIconCentred(CWnd& dialog, gui::IconHandle icon);

} // namespace ui
