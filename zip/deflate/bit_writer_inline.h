#pragma once
// Hot path of the bit writer, shared by the block output so that writing a code is inlined.
#include "zip/deflate/deflate_internal.h"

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

// The bit writer's registers held in locals for a long run of codes (the symbols of a block), so
// the compiler need not reload them after every byte stored. Same bytes and flush points as
// bits_put; Finish() writes the registers back.
class BitSink {
public:
    explicit BitSink(CompressorState* state)
        : state_(state), buffer_(state->bits.buffer), bit_buf_(state->bits.bit_buf),
          bit_count_(state->bits.bit_count), pending_(state->bits.pending),
          bits_total_(state->bits.bits_total) {}

    void Put(std::uint32_t value, int n) {
        bits_total_ += static_cast<std::uint32_t>(n);
        bit_buf_ |= value << bit_count_;
        bit_count_ += n;
        if (bit_count_ <= 16) {
            return;
        }
        if (pending_ + 2 > state_->bits.capacity) {
            Flush();
        }
        buffer_[pending_] = static_cast<std::uint8_t>(bit_buf_);
        buffer_[pending_ + 1] = static_cast<std::uint8_t>(bit_buf_ >> 8);
        pending_ += 2;
        bit_count_ -= 16;
        bit_buf_ >>= 16;
    }

    void Finish() {
        BitOutput& out = state_->bits;
        out.bit_buf = bit_buf_;
        out.bit_count = bit_count_;
        out.pending = pending_;
        out.bits_total = bits_total_;
    }

private:
    void Flush() {
        Finish();
        bits_flush_buffer(state_);
        pending_ = state_->bits.pending;
    }

    CompressorState* state_;
    std::uint8_t* buffer_;
    std::uint32_t bit_buf_;
    std::int32_t bit_count_;
    std::uint32_t pending_;
    std::uint32_t bits_total_;
};

} // namespace zip::deflate
