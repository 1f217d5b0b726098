#pragma once
// The Open game folder command of both collector dialogs: the selected game's install folder in
// the shell's folder window.
#include <string>

#include "gui/wnd.h"

namespace ui {

// Clears the log, reads "BaseDir" of `registryKey` below HKEY_LOCAL_MACHINE and opens it when it
// is a folder. A failure is logged as the exception's line, then `failureLine`; success logs
// nothing.
void RunOpenGameFolder(CListBox& log, const std::u16string& registryKey,
                       const char16_t* failureLine);

} // namespace ui
