#include "ui/collector_paint.h"

#include "gui/paint_dc.h"

namespace ui {

void PaintIconCentred(CWnd& dialog, platform::IconHandle icon) {
    CPaintDC dc(&dialog);
    dialog.SendMessage(platform::kWmIconEraseBkgnd,
                       reinterpret_cast<std::uintptr_t>(dc.GetSafeHdc()), 0);
    const int iconWidth = platform::GetSystemMetrics(platform::kSmCxIcon);
    const int iconHeight = platform::GetSystemMetrics(platform::kSmCyIcon);
    platform::Rect client;
    dialog.GetClientRect(&client);
    // Signed division, truncating toward zero: a client area smaller than the icon gives a
    // negative position rounded toward the origin.
    const int x = (client.Width() - iconWidth + 1) / 2;
    const int y = (client.Height() - iconHeight + 1) / 2;
    dc.DrawIcon(x, y, icon);
}

} // namespace ui
