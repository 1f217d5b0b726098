/*
 * Registers with Windows the common control classes selected by the caller's flag bits.
 */
#include "gui/common_controls.h"

#include <windows.h>

#include <commctrl.h>

namespace gui {

void InitCommonControls(std::uint32_t classes) {
    INITCOMMONCONTROLSEX init = {};
    init.dwSize = sizeof init;
    init.dwICC = classes;
    ::InitCommonControlsEx(&init);
}

} // namespace gui
