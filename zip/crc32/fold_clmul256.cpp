// CRC-32 by carry-less multiply on 32-byte registers: each holds two 16-byte lanes that are
// folded independently, four registers side by side, as in the 16-byte kernel.
#include <immintrin.h>

#include "zip/crc32/fold_constants.h"
#include "zip/crc32/fold_x86.h"
#include "zip/crc32/kernels.h"

// Brings a raw CRC register over a long input by folding four 32-byte registers 128 bytes at a
// time, then collapsing them into one register, then one 16-byte lane, which the tables turn back
// into a register value. Inputs under 256 bytes, and the tail the main loop leaves, go to
// FoldClmul128. The intrinsics need AVX2 and VPCLMULQDQ, so the processor must be checked before
// the kernel is called.
#define KESTRO_TARGET_VCLMUL __attribute__((target("avx2,pclmul,vpclmulqdq")))

namespace zip::crc32 {
namespace {

constexpr std::size_t kRegister = 32;
constexpr std::size_t kBlock = 4 * kRegister;

constexpr FoldMultipliers kAcrossBlock = FoldBy(8 * kBlock);
constexpr FoldMultipliers kAcrossRegister = FoldBy(8 * kRegister);
// 8 * 32 / 2 = 128 bits, the step from a register's low lane to its high one.
constexpr FoldMultipliers kAcrossLane = FoldBy(8 * kRegister / 2);

KESTRO_TARGET_VCLMUL inline __m256i Multipliers(const FoldMultipliers& m) {
    // The pair is repeated because the 256-bit multiply works within each 16-byte lane.
    const std::uint64_t both[4] = {m.low, m.high, m.low, m.high};
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(both));
}

KESTRO_TARGET_VCLMUL inline __m256i Load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

KESTRO_TARGET_VCLMUL inline __m256i Fold(__m256i lanes, __m256i k, __m256i next) {
    const __m256i low = _mm256_clmulepi64_epi128(lanes, k, 0x00);
    const __m256i high = _mm256_clmulepi64_epi128(lanes, k, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(low, high), next);
}

} // namespace

KESTRO_TARGET_VCLMUL std::uint32_t FoldClmul256(std::uint32_t reg, const std::uint8_t* bytes,
                                                std::size_t count) {
    if (count < 2 * kBlock) {
        return FoldClmul128(reg, bytes, count);
    }
    // Zero extension matters: the register may touch the first four bytes alone, so the other 28
    // must be XORed with zero.
    __m256i y0 = _mm256_xor_si256(Load(bytes),
                                  _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(reg))));
    __m256i y1 = Load(bytes + kRegister);
    __m256i y2 = Load(bytes + 2 * kRegister);
    __m256i y3 = Load(bytes + 3 * kRegister);
    bytes += kBlock;
    count -= kBlock;

    const __m256i block = Multipliers(kAcrossBlock);
    while (count >= kBlock) {
        y0 = Fold(y0, block, Load(bytes));
        y1 = Fold(y1, block, Load(bytes + kRegister));
        y2 = Fold(y2, block, Load(bytes + 2 * kRegister));
        y3 = Fold(y3, block, Load(bytes + 3 * kRegister));
        bytes += kBlock;
        count -= kBlock;
    }

    const __m256i across = Multipliers(kAcrossRegister);
    // Each fold moves y0 on by 32 bytes, so y1, y2 and y3 must be met in message order.
    y0 = Fold(y0, across, y1);
    y0 = Fold(y0, across, y2);
    y0 = Fold(y0, across, y3);
    // The low lane comes 16 bytes before the high one.
    const __m128i lane = _mm256_castsi256_si128(Multipliers(kAcrossLane));
    const __m128i first = _mm256_castsi256_si128(y0);
    const __m128i x = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(first, lane, 0x00),
                                                  _mm_clmulepi64_si128(first, lane, 0x11)),
                                    _mm256_extracti128_si256(y0, 1));

    std::uint8_t rest[kRegister / 2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), x);
    // The zero register is right here because `reg` is already folded into `rest`. Fewer than 128
    // bytes remain, which FoldClmul128 passes to the tables.
    return FoldClmul128(TableUpdate(0, rest, sizeof rest), bytes, count);
}

} // namespace zip::crc32
