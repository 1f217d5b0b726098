#pragma once
// Fixed facts of the Deflate stream format: extra bits per code, the order in which the
// code-length code lengths are sent, and the lookup tables from lengths and distances to codes.
#include <cstdint>

namespace zip::deflate {

// Extra bits of the length codes 257 to 285, indexed from 257.
inline constexpr int kLengthExtraBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

inline constexpr int kDistanceExtraBits[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Codes 16, 17 and 18 of the code-length alphabet repeat with 2, 3 and 7 extra bits.
inline constexpr int kLengthLengthExtraBits[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 2, 3, 7};

inline constexpr int kLengthLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

// Length code (0 to 28, for symbols 257 to 285) of each match length - 3, and the first
// length - 3 of each code.
struct LengthCodes {
    std::uint8_t code_of[256];
    std::int32_t base[29];
    int filled; // lengths the extra bits of codes 0 to 27 cover; 256 when the table is right
};

constexpr LengthCodes MakeLengthCodes() {
    LengthCodes t{};
    int length = 0;
    for (int code = 0; code < 28; ++code) {
        t.base[code] = length;
        for (int n = 0; n < (1 << kLengthExtraBits[code]); ++n) {
            t.code_of[length++] = static_cast<std::uint8_t>(code);
        }
    }
    t.filled = length;
    // 258 is sent as code 285 without extra bits, not as 284 with extra bits 31.
    t.code_of[255] = 28;
    t.base[28] = 255;
    return t;
}

// Distance code of each distance - 1: below 256 directly, above by (distance - 1) / 128 from
// index 256 on. `near_filled` and `far_filled` are 256 when the codes cover their halves exactly.
struct DistanceCodes {
    std::uint8_t code_of[512];
    std::int32_t base[30];
    int near_filled;
    int far_filled;
};

constexpr DistanceCodes MakeDistanceCodes() {
    DistanceCodes t{};
    int dist = 0;
    for (int code = 0; code < 16; ++code) {
        t.base[code] = dist;
        for (int n = 0; n < (1 << kDistanceExtraBits[code]); ++n) {
            t.code_of[dist++] = static_cast<std::uint8_t>(code);
        }
    }
    t.near_filled = dist;
    dist >>= 7;
    for (int code = 16; code < 30; ++code) {
        t.base[code] = dist << 7;
        for (int n = 0; n < (1 << (kDistanceExtraBits[code] - 7)); ++n) {
            t.code_of[256 + dist++] = static_cast<std::uint8_t>(code);
        }
    }
    t.far_filled = dist;
    return t;
}

// Each byte with its bits in reverse order: codes are sent least significant bit first, so a
// Huffman code is stored reversed, and the table makes that a pair of lookups instead of a loop
// over the bits (the dynamic codes of every block are reversed anew).
struct ReversedBytes {
    std::uint8_t of[256];
};

constexpr ReversedBytes MakeReversedBytes() {
    ReversedBytes t{};
    for (int b = 0; b < 256; ++b) {
        int r = 0;
        for (int bit = 0; bit < 8; ++bit) {
            r |= ((b >> bit) & 1) << (7 - bit);
        }
        t.of[b] = static_cast<std::uint8_t>(r);
    }
    return t;
}

inline constexpr ReversedBytes kReversedBytes = MakeReversedBytes();

// The low `n` bits of `value` (n from 0 to 16) in reverse order; higher bits are ignored.
constexpr std::uint32_t reverse_low_bits(std::uint32_t value, int n) {
    const std::uint32_t reversed16 = static_cast<std::uint32_t>(kReversedBytes.of[value & 0xFF])
                                         << 8 |
                                     kReversedBytes.of[(value >> 8) & 0xFF];
    return reversed16 >> (16 - n);
}

static_assert(reverse_low_bits(0x1, 15) == 0x4000 && reverse_low_bits(0x12, 5) == 0x09);
static_assert(reverse_low_bits(0xF0, 4) == 0 && reverse_low_bits(0x3, 3) == 0x6);

inline constexpr LengthCodes kLengthCodeTable = MakeLengthCodes();
inline constexpr DistanceCodes kDistanceCodeTable = MakeDistanceCodes();

static_assert(kLengthCodeTable.filled == 256, "length codes must cover lengths 3 to 258");
static_assert(kLengthCodeTable.code_of[254] == 27 && kLengthCodeTable.code_of[255] == 28);
static_assert(kDistanceCodeTable.near_filled == 256, "codes 0 to 15 must cover distances 1 to 256");
static_assert(kDistanceCodeTable.far_filled == 256, "codes 16 to 29 must reach 32,768");
static_assert(kDistanceCodeTable.code_of[256] == 0 && kDistanceCodeTable.code_of[257] == 0);
static_assert(kDistanceCodeTable.code_of[511] == 29 && kDistanceCodeTable.base[29] == 24576);

} // namespace zip::deflate
