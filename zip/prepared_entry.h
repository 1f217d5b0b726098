#pragma once
// An entry whose source another thread opens, reads and compresses: the archive writer takes its
// data from there in pieces, in order, as they become ready, and writes the entry exactly as it
// writes one whose source it reads itself.
#include <cstdint>

#include "zip/archive_result.h"
#include "zip/entry_data.h"
#include "zip/entry_source.h"

namespace zip {

// One piece of the entry's data as the producer handed it on, with what the reading had met by
// then: had this piece failed to reach the archive, the writer reading for itself would have read
// no further, so only a read failure before it decides the entry's result.
struct EntryPiece {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t count = 0;
    bool readFailedBefore = false;
    std::uint32_t readSystemError = 0; // the failed read's reason, when there was one
};

class PreparedEntry {
public:
    virtual ~PreparedEntry() = default;

    // Waits until the source was opened (and possibly longer, until data is ready): ArchiveOk,
    // after which Source() holds its size, attributes and times, or ArchiveFileError, after which
    // Source() holds the system's reason.
    virtual ArchiveResult WaitOpened() = 0;
    virtual const EntrySource& Source() const = 0;
    // Waits for the next piece of the entry's data. False once there is none left: then Source()
    // holds the final CRC-32, byte count and read failure, and End() is known. A piece stays valid
    // until the next call.
    virtual bool NextPiece(EntryPiece* piece) = 0;
    virtual EntryDataEnd End() const = 0;
};

} // namespace zip
