#include "zip/format/headers.h"

namespace zip {
namespace {

constexpr std::uint16_t kTimestampTag = 0x5455; // "UT"
constexpr std::uint8_t kTimestampAllThree = 7;  // modification, access and creation

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutSignature(std::vector<std::uint8_t>& out, std::uint8_t third, std::uint8_t fourth) {
    out.push_back('P');
    out.push_back('K');
    out.push_back(third);
    out.push_back(fourth);
}

void PutName(std::vector<std::uint8_t>& out, const std::string& name) {
    out.insert(out.end(), name.begin(), name.end());
}

// The run of fields both headers carry in the same order, from the version needed to the name's
// length.
void PutSharedFields(std::vector<std::uint8_t>& out, const ArchiveEntry& e) {
    Put16(out, e.versionNeeded);
    Put16(out, e.flags);
    Put16(out, e.method);
    Put32(out, e.dosDateTime);
    Put32(out, e.crc);
    Put32(out, e.compressedSize);
    Put32(out, e.uncompressedSize);
    Put16(out, static_cast<std::uint32_t>(e.name.size()));
}

void PutTimestampHead(std::vector<std::uint8_t>& out, std::uint32_t dataSize) {
    Put16(out, kTimestampTag);
    Put16(out, dataSize);
    out.push_back(kTimestampAllThree);
}

} // namespace

std::uint32_t LocalRecordSize(const ArchiveEntry& entry) {
    return kLocalHeaderSize + static_cast<std::uint32_t>(entry.name.size()) + kLocalExtraSize;
}

std::uint32_t CentralRecordSize(const ArchiveEntry& entry) {
    return kCentralHeaderSize + static_cast<std::uint32_t>(entry.name.size()) + kCentralExtraSize;
}

void BuildLocalHeader(const ArchiveEntry& e, std::vector<std::uint8_t>& out) {
    out.clear();
    PutSignature(out, 3, 4);
    PutSharedFields(out, e);
    Put16(out, kLocalExtraSize);
    PutName(out, e.name);
    PutTimestampHead(out, kLocalExtraSize - 4);
    Put32(out, static_cast<std::uint32_t>(e.modifyTime));
    Put32(out, static_cast<std::uint32_t>(e.accessTime));
    Put32(out, static_cast<std::uint32_t>(e.createTime));
}

void BuildCentralHeader(const ArchiveEntry& e, std::vector<std::uint8_t>& out) {
    out.clear();
    PutSignature(out, 1, 2);
    Put16(out, e.versionMadeBy);
    PutSharedFields(out, e);
    Put16(out, kCentralExtraSize);
    Put16(out, 0); // comment length
    Put16(out, 0); // disk number start
    Put16(out, e.internalAttributes);
    Put32(out, e.externalAttributes);
    Put32(out, e.localHeaderOffset);
    PutName(out, e.name);
    // The central field carries only the modification time, yet its flags still name all three,
    // as the local field's do.
    PutTimestampHead(out, kCentralExtraSize - 4);
    Put32(out, static_cast<std::uint32_t>(e.modifyTime));
}

void BuildEndRecord(std::uint32_t entryCount, std::uint32_t directorySize,
                    std::uint32_t directoryOffset, std::vector<std::uint8_t>& out) {
    out.clear();
    PutSignature(out, 5, 6);
    Put16(out, 0); // this disk
    Put16(out, 0); // disk of the central directory
    Put16(out, entryCount & 0xFFFF);
    Put16(out, entryCount & 0xFFFF);
    Put32(out, directorySize);
    Put32(out, directoryOffset);
    Put16(out, 0); // comment length
}

} // namespace zip
