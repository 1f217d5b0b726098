/*
 * Maps an archive writer result to a process exit code through one stateless switch.
 */
#include "collect/exit_codes.h"

namespace collect {

std::int32_t ExitCodeOf(zip::ArchiveResult result) {
    switch (result) {
    case zip::ArchiveOk:
        return kExitSuccess;
    case zip::ArchiveFileError:
        return kExitSourceUnreadable;
    case zip::ArchiveWriteError:
        return kExitWriteFailed;
    // Shares its code with an archive that could not be created, so the number alone does not tell
    // them apart.
    case zip::ArchiveBadArgument:
        return kExitNoArchive;
    case zip::ArchiveClosed:
        return kExitArchiveClosed;
    case zip::ArchiveWrongHandle:
        return kExitWrongHandle;
    default:
        return kExitWriteFailed;
    }
}

} // namespace collect
