#pragma once
// Hot path of the bit writer, shared by the block output so that writing a code is inlined.
#include <cstring>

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
//
// Bits gather in a machine word and leave in whole pairs of bytes, as bits_put writes them, but
// several pairs at once: one store of the whole word, of which only the finished pairs count. A
// pair is offered to the buffer exactly where bits_put would offer it, so the buffer is handed on
// at the same bytes: a word is stored only where it fits whole, and near the buffer's end the pairs
// go one by one through the same room check as bits_put's.
class BitSink {
public:
    using Word = std::uintptr_t; // 64 bits where the target has them, else 32
    static constexpr int kWordBits = 8 * static_cast<int>(sizeof(Word));

    explicit BitSink(CompressorState* state)
        : state_(state), buffer_(state->bits.buffer), bit_buf_(state->bits.bit_buf),
          bit_count_(state->bits.bit_count), pending_(state->bits.pending),
          bits_total_(state->bits.bits_total) {}

    // Appends the low `n` bits of `value` (which holds no higher bits). Fewer than 16 bits are held
    // after a Drain(), so a put of up to 16 bits always fits, and of up to 28 in a 64-bit word.
    void Put(std::uint32_t value, int n) {
        bit_buf_ |= static_cast<Word>(value) << bit_count_;
        bit_count_ += n;
    }

    // Appends the low `n` bits of `value` (which holds no higher bits), up to kWordBits - 16 after
    // a Drain().
    void PutWord(Word value, int n) {
        bit_buf_ |= value << bit_count_;
        bit_count_ += n;
    }

    // Puts a code and its extra bits: as one put where the word holds both, else as two puts with
    // a drain between them.
    void PutWithExtra(std::uint32_t code, int code_bits, std::uint32_t extra, int extra_bits) {
        if constexpr (kWordBits >= 64) {
            Put(code | extra << code_bits, code_bits + extra_bits);
        } else {
            Put(code, code_bits);
            Drain();
            Put(extra, extra_bits);
        }
        Drain();
    }

    // Appends the first `bit_count` bits of `bits`, a little-endian bit string of whole bytes;
    // ends drained. Whole words go at once while the buffer has room for them, each store of
    // the word it fills being one that Drain() would make, so the buffer is handed on where it
    // would be.
    void PutBits(const std::uint8_t* bits, std::uint32_t bit_count) {
        Drain();              // fewer than 16 bits held, and only those
        std::uint32_t at = 0; // in bytes
        for (; (at + sizeof(Word)) * 8 <= bit_count &&
               pending_ + sizeof(Word) <= state_->bits.capacity;
             at += sizeof(Word)) {
            Word value = 0;
            std::memcpy(&value, bits + at, sizeof(Word)); // little-endian targets
            const Word out = bit_buf_ | value << bit_count_;
            std::memcpy(buffer_ + pending_, &out, sizeof(Word));
            pending_ += sizeof(Word);
            bits_total_ += kWordBits;
            // The bits of `value` the word had no room for: none where none were held.
            bit_buf_ = bit_count_ == 0 ? 0 : value >> (kWordBits - bit_count_);
        }
        // The rest as whole bytes a put, as many as the word holds after a drain: six, or two in
        // a 32-bit word; then the last bits.
        constexpr std::uint32_t kStepBytes = (kWordBits - 16) / 8;
        for (; (at + kStepBytes) * 8 <= bit_count; at += kStepBytes) {
            Word value = 0;
            std::memcpy(&value, bits + at, kStepBytes);
            PutWord(value, static_cast<int>(8 * kStepBytes));
            Drain();
        }
        for (std::uint32_t rest = bit_count - at * 8; rest != 0; ++at) {
            const std::uint32_t n = rest < 8 ? rest : 8;
            Put(bits[at] & ((1u << n) - 1), static_cast<int>(n));
            Drain();
            rest -= n;
        }
    }

    // Sends every finished pair of bytes, leaving fewer than 16 bits held.
    void Drain() {
        if (bit_count_ < 16) {
            return;
        }
        if (pending_ + sizeof(Word) > state_->bits.capacity) {
            DrainPairs();
            return;
        }
        std::memcpy(buffer_ + pending_, &bit_buf_, sizeof(Word)); // little-endian targets
        const int pairs = bit_count_ >> 4;
        pending_ += 2u * static_cast<std::uint32_t>(pairs);
        bits_total_ += 16u * static_cast<std::uint32_t>(pairs);
        bit_buf_ >>= 16 * pairs;
        bit_count_ &= 15;
    }

    void Finish() {
        BitOutput& out = state_->bits;
        out.bits_total = bits_total_ + static_cast<std::uint32_t>(bit_count_) -
                         static_cast<std::uint32_t>(out.bit_count);
        out.bit_buf = static_cast<std::uint32_t>(bit_buf_);
        out.bit_count = bit_count_;
        out.pending = pending_;
    }

private:
    // The pairs one at a time, each after the room check of bits_put.
    void DrainPairs() {
        while (bit_count_ >= 16) {
            if (pending_ + 2 > state_->bits.capacity) {
                Flush();
            }
            buffer_[pending_] = static_cast<std::uint8_t>(bit_buf_);
            buffer_[pending_ + 1] = static_cast<std::uint8_t>(bit_buf_ >> 8);
            pending_ += 2;
            bits_total_ += 16;
            bit_count_ -= 16;
            bit_buf_ >>= 16;
        }
    }

    void Flush() {
        BitOutput& out = state_->bits;
        out.pending = pending_;
        bits_flush_buffer(state_);
        pending_ = out.pending;
    }

    CompressorState* state_;
    std::uint8_t* buffer_;
    Word bit_buf_;
    int bit_count_;
    std::uint32_t pending_;
    // Bits sent in finished pairs plus those held when the sink was made; Finish() corrects for
    // the held ones.
    std::uint32_t bits_total_;
};

} // namespace zip::deflate
