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
    case kTooManyEntries:
        return u"an archive holds at most 65,535 entries";
    case kFileTooLarge:
        return u"the file is 4 GiB or larger, more than an entry can hold";
    case kArchiveTooLarge:
        return u"the archive would grow past 4 GiB, more than it can hold";
    default:
        return {};
    }
}

} // namespace platform
