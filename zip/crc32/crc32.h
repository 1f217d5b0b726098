#pragma once
// CRC-32 of the ZIP format (reflected polynomial 0xEDB88320, preset and final inversion).
#include <cstddef>
#include <cstdint>

namespace zip {

// Continues `crc` over `count` bytes: running it over the data in pieces gives the same value as
// over all of it at once. The value for no data is 0, and a null pointer gives 0.
std::uint32_t UpdateCrc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count);

} // namespace zip
