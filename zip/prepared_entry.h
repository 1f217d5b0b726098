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
// then (ArchiveOk, or the read failure the producer told its sink of): had this piece failed to
// reach the archive, the writer reading for itself would have read no further, so only a read
// failure before it decides the entry's result.
struct EntryPiece {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t count = 0;
    EntryOutcome readFailure;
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
    // holds the final CRC-32 and byte count, and End() how producing the data ended. A piece stays
    // valid until the next call.
    virtual bool NextPiece(EntryPiece* piece) = 0;
    virtual EntryDataEnd End() const = 0;
};

} // namespace zip
