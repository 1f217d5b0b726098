/*
 * Maps each result code to its constant's spelling through one switch, returning string literals
 * that callers never free.
 */
#include "zip/archive_result.h"

namespace zip {

const char* ArchiveResultName(ArchiveResult result) {
    switch (result) {
    case ArchiveOk:
        return "ArchiveOk";
    case ArchiveFileError:
        return "ArchiveFileError";
    case ArchiveWriteError:
        return "ArchiveWriteError";
    case ArchiveBadArgument:
        return "ArchiveBadArgument";
    case ArchiveClosed:
        return "ArchiveClosed";
    case ArchiveWrongHandle:
        return "ArchiveWrongHandle";
    // ArchiveResult is a plain integer, so the compiler flags no missing case: a new code without
    // one lands here.
    default:
        return "unknown result";
    }
}

} // namespace zip
