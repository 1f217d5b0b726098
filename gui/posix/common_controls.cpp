#include "gui/common_controls.h"

namespace platform {

void InitCommonControls(std::uint32_t /*classes*/) {}

} // namespace platform
