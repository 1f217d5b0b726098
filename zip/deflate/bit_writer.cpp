// Bit writer: packs codes least significant bit first into the caller's output buffer.
#include <cstring>

#include "zip/deflate/bit_writer_inline.h"
#include "zip/deflate/code_tables.h"

namespace zip::deflate {
namespace {

// Offers `*count` bytes at `data` to the caller once. Whatever happens, the count is 0 afterwards:
// bytes that were not taken are dropped rather than offered again or kept growing in the buffer.
void hand_on(CompressorState* state, const std::uint8_t* data, std::uint32_t* count) {
    BitOutput& out = state->bits;
    if (*count == 0) {
        return;
    }
    if (out.flush_failed == 0) {
        const std::uint32_t offered = *count;
        const std::uint32_t taken =
            state->flush_output ? state->flush_output(state->writer, data, count) : 0;
        if (*count != 0 || taken != offered) {
            out.flush_failed = 1;
            state->error = Error::output_not_taken;
        }
    }
    *count = 0;
}

void append_byte(CompressorState* state, std::uint32_t byte) {
    bits_make_room(state, 1);
    BitOutput& out = state->bits;
    out.buffer[out.pending++] = static_cast<std::uint8_t>(byte);
}

void append_pair(CompressorState* state, std::uint32_t value) {
    bits_make_room(state, 2);
    BitOutput& out = state->bits;
    out.buffer[out.pending] = static_cast<std::uint8_t>(value);
    out.buffer[out.pending + 1] = static_cast<std::uint8_t>(value >> 8);
    out.pending += 2;
}

} // namespace

void bits_flush_buffer(CompressorState* state) {
    hand_on(state, state->bits.buffer, &state->bits.pending);
}

void bits_init(CompressorState* state, std::uint8_t* buffer, std::uint32_t capacity,
               bool flush_allowed) {
    BitOutput& out = state->bits;
    out.flush_allowed = flush_allowed ? 1 : 0;
    out.buffer = buffer;
    out.capacity = capacity;
    out.bit_buf = 0;
    out.bit_count = 0;
    out.pending = 0;
    out.bits_total = 0;
    out.flush_failed = 0;
}

void bits_put(CompressorState* state, std::uint32_t value, int n) {
    if (n < 1 || n > 15) {
        state->error = Error::invalid_bit_count;
        return;
    }
    bits_put_fast(state, value & ((1u << n) - 1), n);
}

void bits_align(CompressorState* state) {
    BitOutput& out = state->bits;
    if (out.bit_count > 8) {
        append_pair(state, out.bit_buf);
    } else if (out.bit_count > 0) {
        append_byte(state, out.bit_buf);
    }
    if (out.flush_allowed) {
        bits_flush_buffer(state);
    }
    out.bit_buf = 0;
    out.bit_count = 0;
    out.bits_total = (out.bits_total + 7) & ~7u;
}

void bits_copy_stored(CompressorState* state, const std::uint8_t* start, std::uint32_t length) {
    BitOutput& out = state->bits;
    bits_align(state);
    append_pair(state, length);
    append_pair(state, ~length);
    out.bits_total += 32;
    if (out.flush_allowed) {
        // The stored bytes go to the archive straight from the window, not through the buffer.
        bits_flush_buffer(state);
        out.pending = length;
        hand_on(state, start, &out.pending);
    } else if (out.pending + length > out.capacity) {
        out.bits_total += length * 8;
        state->error = Error::buffer_too_small;
        return;
    } else {
        std::memcpy(out.buffer + out.pending, start, length);
        out.pending += length;
    }
    out.bits_total += length * 8;
}

std::uint32_t bits_reverse(std::uint32_t value, int n) {
    return reverse_low_bits(value, n);
}

} // namespace zip::deflate
