/*
 * Turns a file on disk into a checked stream of bytes for one entry. Opening resets the reused
 * source and takes the file's size, attributes and times; each read then advances the CRC-32, the
 * byte count and the execute test together. The end of the data, a failed read and the size limit
 * all come back as 0, so callers tell them apart by the source's fields.
 */
#include "zip/entry_source.h"

#include "platform/system_error.h"
#include "zip/crc32/crc32.h"
#include "zip/format/external_attributes.h"
#include "zip/format/file_times.h"

namespace zip {
namespace {

bool ReadInformation(EntrySource& source, platform::File& file) {
    platform::FileInfo info;
    if (!file.Info(&info)) {
        return false;
    }
    source.attributes = MakeExternalAttributes(info.attributes);
    source.fileSize = info.size;
    source.expectedSize = static_cast<std::uint32_t>(info.size);
    source.executeTest = ExecuteTest(source.expectedSize);
    source.accessTime = ToUnixTime(info.lastAccessTime);
    source.modifyTime = ToUnixTime(info.lastWriteTime);
    source.createTime = ToUnixTime(info.creationTime);
    source.extendedTimes = static_cast<std::uint8_t>(
        (FitsExtendedTime(info.lastWriteTime) ? kExtendedModifyTime : 0) |
        (FitsExtendedTime(info.lastAccessTime) ? kExtendedAccessTime : 0) |
        (FitsExtendedTime(info.creationTime) ? kExtendedCreateTime : 0));
    source.dosDateTime = MakeDosDateTime(info.lastWriteTime);
    return true;
}

} // namespace

ArchiveResult OpenEntrySource(EntrySource& source, platform::FileSystem& files,
                              std::u16string_view path) {
    source.sourceFile.reset();
    source.bytesRead = 0;
    source.crc = 0;
    source.expectedSize = 0;
    source.fileSize = 0;
    source.executeTest = ExecuteTest();
    source.readFailed = false;
    source.atEnd = false;
    source.systemError = 0;
    // Cleared first, so that a failure that sets no reason reports 0, not an earlier call's error.
    platform::ClearSystemError();
    std::unique_ptr<platform::File> file = files.OpenForRead(path);
    if (!file) {
        source.systemError = platform::LastSystemError();
        return ArchiveFileError;
    }
    if (!ReadInformation(source, *file)) {
        source.systemError = platform::LastSystemError();
        return ArchiveFileError;
    }
    // Handed over only now: on the failures above the local pointer closes the file and the source
    // holds none.
    source.sourceFile = std::move(file);
    return ArchiveOk;
}

std::uint32_t ReadEntrySource(EntrySource& source, std::uint8_t* buffer, std::uint32_t count) {
    // Checked before reading, so the last read may carry bytesRead past the limit by up to count -
    // 1.
    if (!source.sourceFile || source.atEnd || source.bytesRead >= kSourceReadLimit) {
        return 0;
    }
    std::uint32_t got = 0;
    platform::ClearSystemError();
    if (!source.sourceFile->Read(buffer, count, &got)) {
        source.readFailed = true;
        source.systemError = platform::LastSystemError();
        // Nothing more is read from a file that failed once.
        source.sourceFile.reset();
        return 0;
    }
    // Needs the offset where this piece begins, so it must run before bytesRead grows.
    source.executeTest.See(source.bytesRead, buffer, got);
    source.bytesRead += got;
    source.crc = UpdateCrc32(source.crc, buffer, got);
    // With 16384 asked, a file of 20000 bytes ends at its second read (3616 bytes); one of exactly
    // 16384 needs another read, which gets 0.
    source.atEnd = got == 0 || (got < count && source.bytesRead >= source.fileSize);
    return got;
}

std::uint32_t ExternalAttributesOf(const EntrySource& source) {
    return source.attributes | (source.executeTest.Passed() ? kUnixOwnerExecute : 0);
}

void CloseEntrySource(EntrySource& source) {
    source.sourceFile.reset();
}

} // namespace zip
