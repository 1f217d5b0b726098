#pragma once
// The file whose contents become one archive entry: opened by name, read with a running CRC-32
// and byte count, and closed. One per writer, reused for each entry.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/files/file.h"
#include "zip/archive_result.h"
#include "zip/format/archive_entry.h"
#include "zip/format/external_attributes.h"

namespace zip {

// The path of the file whose contents become an entry: a type of its own, so that it cannot be
// passed where the entry's name belongs, nor a name where a path does. It refers to the text, as a
// string view does, and holds none of its own.
class SourcePath {
public:
    constexpr explicit SourcePath(std::u16string_view text) : text_(text) {}
    constexpr std::u16string_view text() const { return text_; }

private:
    std::u16string_view text_;
};

struct EntrySource {
    std::unique_ptr<platform::File> sourceFile; // null when none is open
    std::uint32_t expectedSize = 0;             // size when opened, low 32 bits
    std::uint64_t fileSize = 0;                 // the whole size when opened
    // Counted in 64 bits: a 32-bit count would wrap on a file of 4 GiB or more and the entry's
    // headers would claim a small size for it.
    std::uint64_t bytesRead = 0;
    std::uint32_t crc = 0;
    // External attributes but the execute bit, which ExternalAttributesOf adds once the data was
    // read.
    std::uint32_t attributes = 0;
    ExecuteTest executeTest;
    std::int32_t accessTime = 0; // seconds since 1970-01-01 00:00 UTC
    std::int32_t modifyTime = 0;
    std::int32_t createTime = 0;
    // Which of the three the extended timestamp can carry truly (kExtendedModifyTime, ...).
    std::uint8_t extendedTimes = kExtendedAllTimes;
    std::uint32_t dosDateTime = 0; // of the last write
    // A read failed: the data ended there, but not at the file's end, so the entry is incomplete.
    bool readFailed = false;
    // The end of the file was reached: no read is asked of the system any more.
    bool atEnd = false;
    // The system's reason for the last failure to open or read, 0 when it gave none.
    std::uint32_t systemError = 0;
};

// Opens the file for reading (others may go on writing it meanwhile) and fills every field, asking
// the system once for the file's size, attributes and times. ArchiveOk, or ArchiveFileError with no
// file left open.
ArchiveResult OpenEntrySource(EntrySource& source, platform::FileSystem& files,
                              std::u16string_view path);

// More bytes than an entry's 32-bit size field can hold: reading stops once this many were read.
constexpr std::uint64_t kSourceReadLimit = std::uint64_t{1} << 32;

// Reads up to `count` bytes and adds them to the byte count and the CRC-32. 0 means the end of
// the data, a failed read or no open file: a failed read ends the data where it failed and sets
// `readFailed`, so that the caller fails the entry rather than record it truncated. Once
// `kSourceReadLimit` bytes or more were read it returns 0 too, so that an entry too large for the
// archive is not read to its end; `bytesRead` then tells the writer that the entry is too large.
// A read that comes up short once the file's size is reached is its end: an ordinary file gives
// fewer bytes than asked only there, so a small log costs one read, not a second one that finds
// nothing.
std::uint32_t ReadEntrySource(EntrySource& source, std::uint8_t* buffer, std::uint32_t count);

// The entry's external attributes, the execute test's answer included: final once the data was
// read to its end.
std::uint32_t ExternalAttributesOf(const EntrySource& source);

void CloseEntrySource(EntrySource& source);

} // namespace zip
