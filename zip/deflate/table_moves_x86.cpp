// x86 processors: a subtraction that stops at 0 on 16-bit lanes, 16 positions per instruction
// with AVX2 and 8 with SSE2, picked once at run time; the 32-bit build assumes neither.
#include <immintrin.h>

#include "zip/deflate/table_moves.h"

#define KESTRO_TARGET_SSE2 __attribute__((target("sse2")))
#define KESTRO_TARGET_AVX2 __attribute__((target("avx2")))

namespace zip::deflate {
namespace {

using Mover = void (*)(std::uint16_t* positions, std::uint32_t count, std::uint16_t by);

void MovePlain(std::uint16_t* positions, std::uint32_t count, std::uint16_t by) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t p = positions[i];
        positions[i] = static_cast<std::uint16_t>(p >= by ? p - by : 0);
    }
}

KESTRO_TARGET_SSE2 void MoveSse2(std::uint16_t* positions, std::uint32_t count, std::uint16_t by) {
    const __m128i subtrahend = _mm_set1_epi16(static_cast<short>(by));
    std::uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* lane = reinterpret_cast<__m128i*>(positions + i);
        _mm_storeu_si128(lane, _mm_subs_epu16(_mm_loadu_si128(lane), subtrahend));
    }
    MovePlain(positions + i, count - i, by);
}

KESTRO_TARGET_AVX2 void MoveAvx2(std::uint16_t* positions, std::uint32_t count, std::uint16_t by) {
    const __m256i subtrahend = _mm256_set1_epi16(static_cast<short>(by));
    std::uint32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* lanes = reinterpret_cast<__m256i*>(positions + i);
        _mm256_storeu_si256(lanes, _mm256_subs_epu16(_mm256_loadu_si256(lanes), subtrahend));
    }
    MovePlain(positions + i, count - i, by);
}

// Asked of the processor, and for AVX2 of whether the system saves its registers, by the
// compiler's own check; chosen once, on first use, from any compressing thread.
Mover FastestMover() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        return &MoveAvx2;
    }
    if (__builtin_cpu_supports("sse2")) {
        return &MoveSse2;
    }
    return &MovePlain;
}

} // namespace

void move_positions(std::uint16_t* positions, std::uint32_t count, std::uint16_t by) {
    static const Mover mover = FastestMover();
    mover(positions, count, by);
}

} // namespace zip::deflate
