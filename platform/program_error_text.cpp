/*
 * Maps the program's own error codes to short English messages; any other code yields an empty
 * string, so the caller can tell it apart.
 */
#include "platform/system_error.h"

namespace platform {

std::u16string ProgramErrorText(std::uint32_t code) {
    switch (code) {
    case kNotAnOrdinaryFile:
        return u"not an ordinary file";
    case kFileInUse:
        return u"the file is in use by another program";
    case kPathIsLink:
        return u"the path names a symbolic link";
    case kPathTooLong:
        return u"the path is too long";
    default:
        return {};
    }
}

} // namespace platform
