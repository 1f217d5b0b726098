#pragma once
// The bytes of the three record kinds of an archive, built whole in memory so that each is
// written with one call and its count checked once.
#include <cstdint>
#include <vector>

#include "zip/format/archive_entry.h"

namespace zip {

// Local file header, name and 17-byte extended timestamp (three times).
void BuildLocalHeader(const ArchiveEntry& entry, std::vector<std::uint8_t>& out);

// Central directory header, name and 9-byte extended timestamp (modification time).
void BuildCentralHeader(const ArchiveEntry& entry, std::vector<std::uint8_t>& out);

// Bytes of an entry's local header and of its central header, each with the name and extra field.
std::uint32_t LocalRecordSize(const ArchiveEntry& entry);
std::uint32_t CentralRecordSize(const ArchiveEntry& entry);

// End of central directory record, no comment.
void BuildEndRecord(std::uint32_t entryCount, std::uint32_t directorySize,
                    std::uint32_t directoryOffset, std::vector<std::uint8_t>& out);

} // namespace zip
