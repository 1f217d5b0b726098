#pragma once
// An entry whose source another thread opens and reads (and compresses): the archive writer
// takes its data from there in pieces, in order, as they become ready, and writes the entry
// exactly as it writes one whose source it reads itself.
#include <cstdint>

#include "zip/archive_result.h"
#include "zip/entry_source.h"

namespace zip {

// What compressing the entry left besides its data.
struct CompressionOutcome {
    bool ok = false;              // the compressor reported no error
    std::uint32_t streamSize = 0; // bytes of the stream by the compressor's own count
};

// One output call of the compressor (or one read of a stored source), with what the reading had
// met by then: had this piece failed to reach the archive, the serial writer would have read no
// further, so only a read failure before it decides the entry's result.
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
    // Waits for the next piece of the entry's data, compressed or stored as its name says.
    // False once there is none left: then Source() holds the final CRC-32, byte count and read
    // failure, and Outcome() is known. A piece stays valid until the next call.
    virtual bool NextPiece(EntryPiece* piece) = 0;
    virtual CompressionOutcome Outcome() const = 0;
};

} // namespace zip
