#pragma once
// Multipliers of the carry-less multiply folding, worked out from the polynomial at compile time.
//
// A 16-byte lane loaded little-endian holds message bits in their order: register bit j is the
// coefficient of x^(127 - j) of the lane's polynomial. Its low quadword Q stands for Q * x^64,
// its high quadword R for R. Moving the lane D bits further along the message multiplies it by
// x^D, and modulo P that is Q * (x^(64 + D) mod P) + R * (x^D mod P): two products of 64 by 32
// bits that fit in 128. The carry-less product of two reflected quadwords comes out one place
// short of the 128-bit reflected form (its top bit is always clear), which is a factor x; so the
// multipliers are x^(63 + D) and x^(D - 1) modulo P.
#include <cstdint>

namespace zip::crc32 {

// P without its x^32 term, bit d holding the coefficient of x^d.
constexpr std::uint32_t kNormalPolynomial = 0x04C11DB7u;

// x^n mod P, bit d holding the coefficient of x^d.
constexpr std::uint32_t PowerOfXModP(unsigned n) {
    std::uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        const bool carry = (r & 0x80000000u) != 0;
        r <<= 1;
        if (carry) {
            r ^= kNormalPolynomial;
        }
    }
    return r;
}

// A polynomial of degree below 32 as a reflected quadword: x^d at bit 63 - d.
constexpr std::uint64_t ReflectedQuadword(std::uint32_t poly) {
    std::uint64_t q = 0;
    for (unsigned d = 0; d < 32; ++d) {
        if ((poly >> d) & 1u) {
            q |= std::uint64_t{1} << (63 - d);
        }
    }
    return q;
}

struct FoldMultipliers {
    std::uint64_t low;  // for the lane's low quadword
    std::uint64_t high; // for its high quadword
};

// The multipliers that carry a lane `distance` bits further along the message.
constexpr FoldMultipliers FoldBy(unsigned distance) {
    return {ReflectedQuadword(PowerOfXModP(63 + distance)),
            ReflectedQuadword(PowerOfXModP(distance - 1))};
}

static_assert(PowerOfXModP(32) == kNormalPolynomial, "x^32 mod P is P without its top term");
static_assert(PowerOfXModP(31) == 0x80000000u, "below x^32 nothing is reduced");
static_assert(ReflectedQuadword(1) == std::uint64_t{1} << 63, "x^0 is the top bit");

} // namespace zip::crc32
