#include "ui/collector_paint.h"

#include "gui/paint_dc.h"

namespace ui {

void PaintIconCentred(CWnd& dialog, gui::IconHandle icon) {
    CPaintDC dc(&dialog);
    dialog.SendMessage(gui::kWmIconEraseBkgnd, reinterpret_cast<std::uintptr_t>(dc.GetSafeHdc()),
                       0);
    const int iconWidth = gui::GetSystemMetrics(gui::kSmCxIcon);
    const int iconHeight = gui::GetSystemMetrics(gui::kSmCyIcon);
    gui::Rect client;
    dialog.GetClientRect(&client);
    // Signed division, truncating toward zero: a client area smaller than the icon gives a
    // negative position rounded toward the origin.
    const int x = (client.Width() - iconWidth + 1) / 2;
    const int y = (client.Height() - iconHeight + 1) / 2;
    dc.DrawIcon(x, y, icon);
}

} // namespace ui
