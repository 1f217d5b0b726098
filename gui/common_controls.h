#pragma once
// Registration of the common control window classes the dialogs use.
#include <cstdint>

namespace gui {

inline constexpr std::uint32_t kCommonControlsWin95Classes = 0xFF; // ICC_WIN95_CLASSES

// Windows: InitCommonControlsEx with the given class set. Elsewhere there are no window classes
// to register, and it does nothing.
void InitCommonControls(std::uint32_t classes);

} // namespace gui
