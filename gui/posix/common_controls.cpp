#include "gui/common_controls.h"

namespace gui {

void InitCommonControls(std::uint32_t /*classes*/) {}

} // namespace gui
