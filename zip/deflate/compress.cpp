// The compressor's entry points, their one set-up, its state and the words for its errors.
#include "zip/deflate/compress.h"

#include <cstdlib>
#include <new>

#include "zip/deflate/parse_record.h"

namespace zip::deflate {

void start_stream(CompressorState& state, int level, const Sink& sink) {
    state.error = Error::none;
    state.writer = sink.context;
    state.flush_output = sink.flush;
    state.level = level;
    bits_init(&state, sink.buffer, sink.capacity, true);
    ct_init(&state);
}

Result compress(CompressorState& state, int level, const Source& source, const Sink& sink) {
    start_stream(state, level, sink);
    state.source = source.context;
    state.read_input = source.read;
    window_open(&state, level);
    const std::uint32_t size = deflate_run(&state);
    window_close(&state);
    return {size, state.error};
}

Result compress_parallel(CompressorState& state, int level, const Source& source, const Sink& sink,
                         unsigned helpers, const ThreadLender* lender) {
    StretchOptions options;
    return compress_in_stretches(state, level, source, sink, helpers, options, lender);
}

void StateDeleter::operator()(CompressorState* state) const {
    std::free(state);
}

StatePtr new_state() {
    // Zeroed memory, as a large allocation comes from the system anyway: the heads start clear
    // with no pass over them, and the pages that small entries never touch are never touched.
    void* memory = std::calloc(1, sizeof(CompressorState));
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    StatePtr state(static_cast<CompressorState*>(memory));
    state->win.carry = {0, 1, 1};
    return state;
}

// The texts reach users (kdeflate prints them after the file's name), so each says what happened
// in their words; the checks of the compressor's own rules say so, as only a fault of the
// compressor can trip them.
const char* error_text(Error error) {
    switch (error) {
    case Error::none:
        return "no error";
    case Error::bad_level:
        return "the compression level is not one of 1 to 8";
    case Error::output_not_taken:
        return "the compressed data could not be written out";
    case Error::buffer_too_small:
        return "the compressed data does not fit the memory given for it";
    case Error::invalid_bit_count:
        return "internal error in the compressor: a bit field of no width or over 15 bits was to "
               "be written";
    case Error::insufficient_lookahead:
        return "internal error in the compressor: a match search began too close to the end of "
               "its window";
    case Error::link_to_future:
        return "internal error in the compressor: a match search was offered a position ahead of "
               "its own";
    case Error::no_room_to_read:
        return "internal error in the compressor: its window had no room left to read into";
    case Error::incomplete_code:
        return "internal error in the compressor: a Huffman code came out incomplete";
    case Error::header_code_count:
        return "internal error in the compressor: a block header's counts of codes were out of "
               "range";
    case Error::size_mismatch:
        return "internal error in the compressor: a block's bits differ from the size planned for "
               "it";
    case Error::bad_match:
        return "internal error in the compressor: a match was recorded with an impossible "
               "length or distance";
    case Error::bad_distance_code:
        return "internal error in the compressor: a match distance had no code";
    case Error::stretch_not_shared:
        return "internal error in the compressor: a stretch of a shared parse was not one the "
               "threads can share";
    }
    return "unknown error in the compressor";
}

} // namespace zip::deflate
