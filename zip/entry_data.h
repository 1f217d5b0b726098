#pragma once
// The one loop that turns an entry's source into the entry's data: read the source, compress it
// (or copy it as it is, for a name whose data is stored) and hand each output on to a sink. The
// archive writer runs it with the archive file as the sink; a worker thread runs it with a job
// whose pieces the writer writes later. Both make the same reads and hand on the same pieces, so
// an entry's data cannot depend on which of them produced it.
#include <array>
#include <cstdint>

#include "zip/archive_result.h"
#include "zip/deflate/deflate.h"
#include "zip/entry_source.h"

namespace zip {

constexpr std::uint32_t kEntryDataBufferSize = 16384;
constexpr int kCompressionLevel = 8;
// A compressed entry at least this large shares its compression with the helper threads it can
// borrow; the stream is the same either way.
constexpr std::uint64_t kSharedEntryBytes = 1024 * 1024;

// The threads a collection's producers may borrow for a large entry: those of the collection's
// own pool as they fall idle, so that however the collection's logs mix, no more threads run than
// the pool has. Borrowing never waits; what no thread takes, the borrower does itself.
class IdleThreads {
public:
    // Threads in all, the borrower's own among them.
    virtual unsigned Count() const = 0;
    // Asks for `work(context)` to run on up to `most` threads as they fall idle, until withdrawn
    // (see deflate::ThreadLender); returns the token to withdraw.
    virtual void* Lend(unsigned most, deflate::WorkFn work, void* context) = 0;
    // Starts no more runs of the lent work and returns once every run has returned.
    virtual void Withdraw(void* token) = 0;

protected:
    ~IdleThreads() = default;
};

class EntryDataSink {
public:
    // Takes all `count` bytes, or none of them: false ends the entry's data, and the source is read
    // no further.
    virtual bool Take(const std::uint8_t* bytes, std::uint32_t count) = 0;
    // False once nobody wants the data any more: the source is read no further.
    virtual bool Wanted() const { return true; }
    // From now on the entry ends as `failure` (ArchiveFileError and the read's reason), told
    // where one thread reading the source would have met the failed read: the pieces handed on
    // after it come after the failure, and a piece that then fails to reach the archive fails the
    // entry as a read, not as a write.
    virtual void ReadFailed(const EntryOutcome& /*failure*/) {}

protected:
    ~EntryDataSink() = default;
};

// How producing an entry's data ended, in the words every entry's outcome is told in: ArchiveOk
// when every piece was taken and, for compressed data, the compressor ended its stream without
// error, by its own count exactly the bytes handed on; ArchiveFileError and the reason when a read
// failed first (the data ended there, not at the file's end); ArchiveWriteError otherwise, memory
// running out included, on the writer's thread and on a worker alike. The source holds the rest
// (bytes read, CRC-32).
struct EntryDataEnd {
    EntryOutcome outcome{ArchiveWriteError, 0};
    std::uint32_t size = 0; // bytes handed on
};

class EntryDataProducer {
public:
    // A producer with `helpers` shares large entries' compression with threads it borrows there.
    explicit EntryDataProducer(IdleThreads* helpers = nullptr) : helpers_(helpers) {}

    // Reads `source` until its data ends and hands the data to `sink`: copied as it is for
    // kMethodStored, compressed at kCompressionLevel otherwise. Never throws.
    EntryDataEnd Produce(EntrySource& source, std::uint16_t method, EntryDataSink& sink);

    // Null until the first compressed entry, then the same state for every later one.
    const deflate::CompressorState* compressor() const { return compressor_.get(); }

private:
    EntryDataEnd Copy(EntrySource& source, EntryDataSink& sink);
    EntryDataEnd Compress(EntrySource& source, EntryDataSink& sink);

    IdleThreads* const helpers_;
    deflate::StatePtr compressor_;
    // The read buffer of a stored copy and the compressor's output buffer.
    std::array<std::uint8_t, kEntryDataBufferSize> buffer_{};
};

} // namespace zip
