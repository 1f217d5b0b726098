#pragma once
// Hot path of the bit writer, shared by the block output so that writing a code is inlined.
#include "zip/deflate/deflate.h"

namespace zip::deflate {

// Hands the bytes waiting in the output buffer to `flush_output`. After a failed or short write
// the output is dropped from then on, so the buffer can never overflow and no byte is offered
// twice.
void bits_flush_buffer(CompressorState* state);

// Makes room for `count` (1 or 2) more bytes in the output buffer.
inline void bits_make_room(CompressorState* state, std::uint32_t count) {
    BitOutput& out = state->bits;
    if (out.pending + count > out.capacity) {
        bits_flush_buffer(state);
    }
}

// Appends the low `n` bits of `value` (which holds no higher bits), n from 1 to 15.
inline void bits_put_fast(CompressorState* state, std::uint32_t value, int n) {
    BitOutput& out = state->bits;
    out.bits_total += static_cast<std::uint32_t>(n);
    out.bit_buf |= value << out.bit_count;
    out.bit_count += n;
    if (out.bit_count <= 16) {
        return;
    }
    bits_make_room(state, 2);
    out.buffer[out.pending] = static_cast<std::uint8_t>(out.bit_buf);
    out.buffer[out.pending + 1] = static_cast<std::uint8_t>(out.bit_buf >> 8);
    out.pending += 2;
    out.bit_count -= 16;
    out.bit_buf >>= 16;
}

} // namespace zip::deflate
