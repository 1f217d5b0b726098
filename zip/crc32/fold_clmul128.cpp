// CRC-32 by carry-less multiply on 16-byte lanes: four lanes are folded side by side so that the
// multiplier's latency overlaps, then folded into one, which the tables reduce to the register.
#include <immintrin.h>

#include "zip/crc32/fold_constants.h"
#include "zip/crc32/fold_x86.h"
#include "zip/crc32/kernels.h"

#define KESTRO_TARGET_CLMUL __attribute__((target("sse2,pclmul")))

namespace zip::crc32 {
namespace {

constexpr std::size_t kLane = 16;
constexpr std::size_t kBlock = 4 * kLane;

constexpr FoldMultipliers kAcrossBlock = FoldBy(8 * kBlock);
constexpr FoldMultipliers kAcrossLane = FoldBy(8 * kLane);

KESTRO_TARGET_CLMUL inline __m128i Multipliers(const FoldMultipliers& m) {
    const std::uint64_t both[2] = {m.low, m.high};
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(both));
}

KESTRO_TARGET_CLMUL inline __m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The lane carried as far as the multipliers say, plus the lane found there.
KESTRO_TARGET_CLMUL inline __m128i Fold(__m128i lane, __m128i k, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

} // namespace

KESTRO_TARGET_CLMUL std::uint32_t FoldClmul128(std::uint32_t reg, const std::uint8_t* bytes,
                                               std::size_t count) {
    if (count < 2 * kBlock) {
        return TableUpdate(reg, bytes, count);
    }
    // The register enters as if it had been XORed into the first four message bytes.
    __m128i x0 = _mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x1 = Load(bytes + kLane);
    __m128i x2 = Load(bytes + 2 * kLane);
    __m128i x3 = Load(bytes + 3 * kLane);
    bytes += kBlock;
    count -= kBlock;

    const __m128i block = Multipliers(kAcrossBlock);
    while (count >= kBlock) {
        x0 = Fold(x0, block, Load(bytes));
        x1 = Fold(x1, block, Load(bytes + kLane));
        x2 = Fold(x2, block, Load(bytes + 2 * kLane));
        x3 = Fold(x3, block, Load(bytes + 3 * kLane));
        bytes += kBlock;
        count -= kBlock;
    }

    const __m128i lane = Multipliers(kAcrossLane);
    x0 = Fold(x0, lane, x1);
    x0 = Fold(x0, lane, x2);
    x0 = Fold(x0, lane, x3);
    while (count >= kLane) {
        x0 = Fold(x0, lane, Load(bytes));
        bytes += kLane;
        count -= kLane;
    }

    // What is left is a 16-byte message congruent to everything folded so far: its CRC from a
    // zero register is the register after all of it.
    std::uint8_t rest[kLane];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), x0);
    return TableUpdate(TableUpdate(0, rest, kLane), bytes, count);
}

} // namespace zip::crc32
