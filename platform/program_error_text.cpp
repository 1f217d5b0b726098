#include "platform/system_error.h"

namespace platform {

std::u16string ProgramErrorText(std::uint32_t code) {
    if (code == kNotAnOrdinaryFile) {
        return u"not an ordinary file";
    }
    return {};
}

} // namespace platform
