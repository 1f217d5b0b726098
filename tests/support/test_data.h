#pragma once
// Deterministic test data and the digest that the frozen-output tables keep of streams, for the
// unit tests of every part. Header only: the compressor's tests link no support library.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace testdata {

// The seed of generated data, a type of its own so that a seed and a size cannot change places.
struct Seed {
    explicit constexpr Seed(std::uint32_t v) : value(v) {}
    std::uint32_t value;
};

// `count` bytes of noise, the same for the same seed on every platform.
inline std::vector<std::uint8_t> RandomBytes(Seed seed, std::size_t count) {
    std::mt19937 rng(seed.value);
    std::vector<std::uint8_t> out(count);
    for (auto& b : out) {
        b = static_cast<std::uint8_t>(rng());
    }
    return out;
}

// 64-bit FNV-1a of `bytes`.
inline std::uint64_t Fnv1a64(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const std::uint8_t b : bytes) {
        h = (h ^ b) * 0x100000001B3ull;
    }
    return h;
}

} // namespace testdata
