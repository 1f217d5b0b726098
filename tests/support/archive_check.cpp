/*
 * Compares a parsed archive with the list of entries it should hold and reports the first
 * difference as text. ParseArchive first checks that the structure holds together; only then are
 * the entry counts compared and the entries walked in order. The walk carries the offset where the
 * next entry must start, so gaps, overlaps and reordered entries show up, and its final value must
 * meet the central directory.
 */
#include "tests/support/archive_check.h"

#include <algorithm>

#include <zlib.h>

namespace testsupport {
namespace {

constexpr std::uint16_t kFlagUtf8 = 0x0800;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
}

// The first problem of one entry, or nothing. `expectedOffset` is where the entry must start.
std::string EntryProblem(const ReadEntry& read, const ExpectedEntry& entry,
                         std::uint64_t expectedOffset) {
    const CentralHeader& c = read.central;
    const LocalHeader& l = read.local;
    if (c.localHeaderOffset != expectedOffset) {
        return "not right after the entry before it";
    }
    if (c.name != entry.name) {
        return "another name";
    }
    // Equal means wrong: the flag set on an ASCII name, or missing on one that is not.
    if (((c.flags & kFlagUtf8) != 0) == IsAscii(entry.name)) {
        return "the UTF-8 flag is wrong";
    }
    // A negative method accepts 0 or 8; otherwise the method must match exactly.
    if (entry.method < 0 ? c.method != 0 && c.method != 8 : c.method != entry.method) {
        return "method " + std::to_string(c.method);
    }
    if (c.uncompressedSize != entry.size) {
        return "size " + std::to_string(c.uncompressedSize) + " for a source of " +
               std::to_string(entry.size);
    }
    // An empty entry may have null data: zlib then returns 0, which is also the CRC-32 of no
    // bytes.
    if (c.crc != crc32(0, entry.data, static_cast<uInt>(entry.size))) {
        return "CRC-32";
    }
    if ((l.flags & kFlagDataDescriptor) != 0) {
        return "sizes still pending";
    }
    if (l.method != c.method || l.crc != c.crc || l.compressedSize != c.compressedSize ||
        l.uncompressedSize != c.uncompressedSize || l.nameLength != c.nameLength) {
        return "the local header disagrees with the central one";
    }
    if (l.name != entry.name) {
        return "another name in the local header";
    }
    // Sizes are compared first because std::equal reads as many bytes from entry.data as read.data
    // holds.
    if (read.data.size() != entry.size ||
        !std::equal(read.data.begin(), read.data.end(), entry.data)) {
        return c.method == 0 ? "stored data differs from the source"
                             : "does not inflate to the source";
    }
    return {};
}

} // namespace

std::string ArchiveProblem(const Bytes& archive, const std::vector<ExpectedEntry>& entries) {
    const ReadArchive read = ParseArchive(archive);
    if (!read.problem.empty()) {
        return read.problem;
    }
    if (read.end.entriesHere != entries.size() || read.end.entriesTotal != entries.size()) {
        return "the end record counts " + std::to_string(read.end.entriesTotal) + " entries, " +
               std::to_string(entries.size()) + " were expected";
    }
    std::uint64_t next = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // In range: a parse without a problem yields entriesTotal entries, and that count was just
        // matched.
        const ReadEntry& entry = read.entries[i];
        const std::string problem = EntryProblem(entry, entries[i], next);
        if (!problem.empty()) {
            return "entry " + std::to_string(i) + " (" + entries[i].name + "): " + problem;
        }
        // An entry at 0 with a 5-byte name, no extra field and 10 bytes of data puts the next at
        // 30 + 5 + 10 = 45. The sum is made in 64 bits so it cannot wrap.
        next = std::uint64_t{entry.central.localHeaderOffset} + 30 + entry.local.nameLength +
               entry.local.extraLength + entry.central.compressedSize;
    }
    if (next != read.end.directoryOffset) {
        return "bytes between the last entry and the directory";
    }
    return {};
}

} // namespace testsupport
