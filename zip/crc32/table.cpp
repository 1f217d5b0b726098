#include "zip/crc32/kernels.h"

#include <array>

namespace zip::crc32 {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

// Eight tables: table k maps a byte to its CRC contribution when k more zero bytes follow it,
// so eight input bytes are folded in one step with eight independent look-ups.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
    Tables t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
        }
        t[0][n] = c;
    }
    for (std::uint32_t n = 0; n < 256; ++n) {
        for (std::size_t k = 1; k < 8; ++k) {
            const std::uint32_t prev = t[k - 1][n];
            t[k][n] = (prev >> 8) ^ t[0][prev & 0xFF];
        }
    }
    return t;
}

constexpr Tables kTables = MakeTables();

std::uint32_t LoadLittleEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

std::uint32_t TableUpdate(std::uint32_t reg, const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t c = reg;
    while (count >= 8) {
        const std::uint32_t lo = LoadLittleEndian32(bytes) ^ c;
        const std::uint32_t hi = LoadLittleEndian32(bytes + 4);
        c = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
            kTables[4][lo >> 24] ^ kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF] ^
            kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
        bytes += 8;
        count -= 8;
    }
    while (count > 0) {
        c = (c >> 8) ^ kTables[0][(c ^ *bytes) & 0xFF];
        ++bytes;
        --count;
    }
    return c;
}

} // namespace zip::crc32
