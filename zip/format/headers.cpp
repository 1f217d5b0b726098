#include "zip/format/headers.h"

namespace zip {
namespace {

constexpr std::uint16_t kTimestampTag = 0x5455; // "UT"
constexpr std::uint32_t kTimestampHeadSize = 5; // tag, data size, flags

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

void PutTimestampHead(std::vector<std::uint8_t>& out, const ArchiveEntry& e,
                      std::uint32_t fieldSize) {
    Put16(out, kTimestampTag);
    Put16(out, fieldSize - 4);
    out.push_back(e.extendedTimes);
}

bool Has(const ArchiveEntry& e, std::uint8_t time) {
    return (e.extendedTimes & time) != 0;
}

// An entry with every time true carries the fields of kLocalExtraSize and kCentralExtraSize; one
// whose times all lie outside what the field can carry carries none.
std::uint32_t LocalExtraSize(const ArchiveEntry& e) {
    if (e.extendedTimes == 0) {
        return 0;
    }
    const std::uint32_t times = (Has(e, kExtendedModifyTime) ? 1u : 0u) +
                                (Has(e, kExtendedAccessTime) ? 1u : 0u) +
                                (Has(e, kExtendedCreateTime) ? 1u : 0u);
    return kTimestampHeadSize + 4 * times;
}

std::uint32_t CentralExtraSize(const ArchiveEntry& e) {
    if (e.extendedTimes == 0) {
        return 0;
    }
    return kTimestampHeadSize + (Has(e, kExtendedModifyTime) ? 4u : 0u);
}

void PutTime(std::vector<std::uint8_t>& out, const ArchiveEntry& e, std::uint8_t time,
             std::int32_t seconds) {
    if (Has(e, time)) {
        Put32(out, static_cast<std::uint32_t>(seconds));
    }
}

} // namespace

std::uint32_t LocalRecordSize(const ArchiveEntry& entry) {
    return kLocalHeaderSize + static_cast<std::uint32_t>(entry.name.size()) + LocalExtraSize(entry);
}

std::uint32_t CentralRecordSize(const ArchiveEntry& entry) {
    return kCentralHeaderSize + static_cast<std::uint32_t>(entry.name.size()) +
           CentralExtraSize(entry);
}

void BuildLocalHeader(const ArchiveEntry& e, std::vector<std::uint8_t>& out) {
    out.clear();
    PutSignature(out, 3, 4);
    PutSharedFields(out, e);
    const std::uint32_t extraSize = LocalExtraSize(e);
    Put16(out, extraSize);
    PutName(out, e.name);
    if (extraSize == 0) {
        return;
    }
    PutTimestampHead(out, e, extraSize);
    PutTime(out, e, kExtendedModifyTime, e.modifyTime);
    PutTime(out, e, kExtendedAccessTime, e.accessTime);
    PutTime(out, e, kExtendedCreateTime, e.createTime);
}

void BuildCentralHeader(const ArchiveEntry& e, std::vector<std::uint8_t>& out) {
    out.clear();
    PutSignature(out, 1, 2);
    Put16(out, e.versionMadeBy);
    PutSharedFields(out, e);
    const std::uint32_t extraSize = CentralExtraSize(e);
    Put16(out, extraSize);
    Put16(out, 0); // comment length
    Put16(out, 0); // disk number start
    Put16(out, e.internalAttributes);
    Put32(out, e.externalAttributes);
    Put32(out, e.localHeaderOffset);
    PutName(out, e.name);
    if (extraSize == 0) {
        return;
    }
    // The central field carries only the modification time, yet its flags still name the times
    // the local field carries.
    PutTimestampHead(out, e, extraSize);
    PutTime(out, e, kExtendedModifyTime, e.modifyTime);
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
