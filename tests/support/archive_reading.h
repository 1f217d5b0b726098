#pragma once
// Reads back what the writer wrote, field by field, so tests can check the bytes themselves.
// Entry data is inflated with zlib, an independent decoder.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

struct LocalHeader {
    std::uint32_t signature = 0;
    std::uint16_t versionNeeded = 0, flags = 0, method = 0, time = 0, date = 0;
    std::uint32_t crc = 0, compressedSize = 0, uncompressedSize = 0;
    std::uint16_t nameLength = 0, extraLength = 0;
    std::string name;
    Bytes extra;
};

struct CentralHeader {
    std::uint32_t signature = 0;
    std::uint16_t versionMadeBy = 0, versionNeeded = 0, flags = 0, method = 0, time = 0, date = 0;
    std::uint32_t crc = 0, compressedSize = 0, uncompressedSize = 0;
    std::uint16_t nameLength = 0, extraLength = 0, commentLength = 0, diskStart = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0, localHeaderOffset = 0;
    std::string name;
    Bytes extra;
};

struct EndRecord {
    std::uint32_t signature = 0;
    std::uint16_t disk = 0, directoryDisk = 0, entriesHere = 0, entriesTotal = 0;
    std::uint32_t directorySize = 0, directoryOffset = 0;
    std::uint16_t commentLength = 0;
};

struct ReadEntry {
    CentralHeader central;
    LocalHeader local;
    Bytes raw;  // the entry's data as stored
    Bytes data; // after inflating, for method 8
    bool inflated = false;
};

struct ReadArchive {
    EndRecord end;
    std::vector<ReadEntry> entries;
    std::string problem; // empty when the archive's structure held together
};

std::uint16_t Le16(const Bytes& b, std::size_t at);
std::uint32_t Le32(const Bytes& b, std::size_t at);

// Parses the archive from its end record; any inconsistency goes into `problem`.
ReadArchive ParseArchive(const Bytes& file);

// Raw Deflate decoding through zlib; false when the stream is invalid or has trailing bytes.
bool Inflate(const Bytes& raw, Bytes* out);

} // namespace testsupport
