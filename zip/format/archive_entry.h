#pragma once
// The values of one entry's headers, kept from `Add` until `Close`.
#include <cstdint>
#include <string>

namespace zip {

constexpr std::uint16_t kVersionMadeBy = 0x0B17; // system 11, version 2.3
constexpr std::uint16_t kVersionNeeded = 20;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;

constexpr std::uint16_t kFlagMaximumCompression = 0x0002;
constexpr std::uint16_t kFlagFastestCompression = 0x0004;
constexpr std::uint16_t kFlagSizesPending = 0x0008; // only in the provisional local header
constexpr std::uint16_t kFlagUtf8Name = 0x0800;

// The option bits a Deflate entry's flags carry for the level it was compressed at: 1 and 2
// count as fastest, 8 as maximum, the levels between set neither.
constexpr std::uint16_t DeflateOptionFlags(int level) {
    if (level <= 2) {
        return kFlagFastestCompression;
    }
    return level >= 8 ? kFlagMaximumCompression : 0;
}

constexpr std::uint32_t kLocalHeaderSize = 30;
constexpr std::uint32_t kCentralHeaderSize = 46;
constexpr std::uint32_t kEndRecordSize = 22;
// The extended timestamp with all three times; a time it cannot carry truly is left out.
constexpr std::uint32_t kLocalExtraSize = 17;
constexpr std::uint32_t kCentralExtraSize = 9;
constexpr std::uint8_t kExtendedModifyTime = 1;
constexpr std::uint8_t kExtendedAccessTime = 2;
constexpr std::uint8_t kExtendedCreateTime = 4;
constexpr std::uint8_t kExtendedAllTimes = 7;

struct ArchiveEntry {
    std::uint16_t versionMadeBy = kVersionMadeBy;
    std::uint16_t versionNeeded = kVersionNeeded;
    std::uint16_t flags = 0;
    std::uint16_t method = kMethodDeflate;
    std::uint32_t dosDateTime = 0; // time in the low half, date in the high half
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::string name; // UTF-8, slashes between its parts
    std::int32_t modifyTime = 0;
    std::int32_t accessTime = 0;
    std::int32_t createTime = 0;
    std::uint8_t extendedTimes = kExtendedAllTimes; // which of the three the extra fields carry
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0;
};

} // namespace zip
