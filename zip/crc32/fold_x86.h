#pragma once
// Carry-less multiply kernels of the x86 build. Each folds what it can and hands the rest on,
// so either may be given any length; callers check the processor first (kernels_x86.cpp).
#include <cstddef>
#include <cstdint>

namespace zip::crc32 {

// PCLMULQDQ on 16-byte lanes (SSE2 registers).
std::uint32_t FoldClmul128(std::uint32_t reg, const std::uint8_t* bytes, std::size_t count);
// VPCLMULQDQ on 32-byte registers (AVX2), then FoldClmul128 for what is left.
std::uint32_t FoldClmul256(std::uint32_t reg, const std::uint8_t* bytes, std::size_t count);

} // namespace zip::crc32
