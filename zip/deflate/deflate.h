#pragma once
// Raw Deflate compressor (RFC 1951 stream, no wrapper) used by the archive writer.
//
// One call compresses one entry: input is pulled from the source, output is pushed through the
// sink's buffer, and the result tells the stream's size and whether anything failed. The state
// is allocated once and reused for every entry, and compress() allocates nothing. The threaded
// compress_parallel() allocates, within the call and freed by its end: the input it reads ahead
// (a chunk per stretch, held until the stream is past it), each stretch's record of its parse,
// and for each helper a state, and its thread unless a ThreadLender lends it. It allocates
// nothing where it leaves the entry to compress() (no helpers, a greedy level).
#include <cstdint>
#include <memory>

namespace zip::deflate {

struct CompressorState;

// Copies up to `max_count` bytes of the entry to `dest` and returns how many it copied.
// 0 or 0xFFFFFFFF means the end of the input (a failed read is reported as the end).
using ReadInputFn = std::uint32_t (*)(void* source, std::uint8_t* dest, std::uint32_t max_count);

// Takes the `*count` bytes at `data`. On success it sets `*count` to 0 and returns the number of
// bytes written; a failed write leaves `*count` as it was, a short write returns fewer bytes than
// were offered. Either makes the compressor record an error and stop handing on output.
using FlushOutputFn = std::uint32_t (*)(void* writer, const std::uint8_t* data,
                                        std::uint32_t* count);

// Told, when the input is read ahead of the stream (compress_parallel), that one thread would by
// now have read the input up to `position`: a source may hold back what a read ahead found (a
// failure) until then, so that the entry ends as it would on one thread.
using ReachedFn = void (*)(void* source, std::uint64_t position);

struct Source {
    ReadInputFn read;
    void* context;
    ReachedFn reached = nullptr; // may be null
};

// Output is gathered in `buffer` and handed to `flush` whenever it is full and at the end; the
// bytes of a stored block go to `flush` straight from the window.
struct Sink {
    FlushOutputFn flush;
    void* context;
    std::uint8_t* buffer;
    std::uint32_t capacity;
};

enum class Error : std::uint8_t {
    none,
    bad_level,        // no level row: nothing read or written
    output_not_taken, // the sink failed or fell short; later output was dropped
    buffer_too_small, // in-memory output (no flushing) ran out of room
    // Broken invariants of the compressor itself; none of them can come from the input.
    invalid_bit_count,
    insufficient_lookahead,
    link_to_future,
    no_room_to_read,
    incomplete_code,
    header_code_count,
    size_mismatch,
    bad_match,
    bad_distance_code,
    stretch_not_shared,
};

const char* error_text(Error error);

struct Result {
    std::uint32_t size; // bytes of the stream, all handed to the sink when `error` is none
    Error error;
};

constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 8;

// Compresses one entry at `level` (1 fastest to 8 smallest). The stream depends on the input's
// bytes and the level only, never on what earlier entries left in the state.
Result compress(CompressorState& state, int level, const Source& source, const Sink& sink);

// Threads that compress_parallel borrows rather than starts. `lend` asks the lender to run
// `work(context)` on up to `most` of its threads, each as it falls idle, and returns a token;
// `withdraw`, given the token once the call needs no more runs, starts none after it and returns
// once every run has returned. The call never waits for a run to start: what no thread took, the
// calling thread does.
using WorkFn = void (*)(void* context);
struct ThreadLender {
    void* (*lend)(void* lender, unsigned most, WorkFn work, void* context);
    void (*withdraw)(void* lender, void* token);
    void* lender;
};

// compress() with `helpers` more threads sharing the parse of a large input (two stretches,
// 512 KiB, and more) at the lazy levels: the stream is compress()'s byte for byte, whatever their
// number.
// The threads are borrowed from `lender` where one is given (it may lend fewer), else started
// and joined within the call.
Result compress_parallel(CompressorState& state, int level, const Source& source, const Sink& sink,
                         unsigned helpers, const ThreadLender* lender = nullptr);

struct StateDeleter {
    void operator()(CompressorState* state) const;
};
using StatePtr = std::unique_ptr<CompressorState, StateDeleter>;

// A state for compress(), left uninitialised: every call sets up what it reads.
StatePtr new_state();

} // namespace zip::deflate
