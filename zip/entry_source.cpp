#include "zip/entry_source.h"

#include "zip/crc32.h"
#include "zip/external_attributes.h"
#include "zip/file_times.h"

namespace zip {
namespace {

bool ReadInformation(EntrySource& source, platform::File& file) {
    platform::FileInfo info;
    if (!file.Info(&info)) {
        return false;
    }
    source.attributes = MakeExternalAttributes(info.attributes);
    source.expectedSize = file.Size();
    if (PassesExecuteTest(file, source.expectedSize)) {
        source.attributes |= kUnixOwnerExecute;
    }
    source.accessTime = ToUnixTime(info.lastAccessTime);
    source.modifyTime = ToUnixTime(info.lastWriteTime);
    source.createTime = ToUnixTime(info.creationTime);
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
    std::unique_ptr<platform::File> file = files.OpenForRead(path);
    if (!file) {
        return ArchiveFileError;
    }
    if (!ReadInformation(source, *file)) {
        return ArchiveFileError;
    }
    file->Seek(0);
    source.sourceFile = std::move(file);
    return ArchiveOk;
}

std::uint32_t ReadEntrySource(EntrySource& source, std::uint8_t* buffer, std::uint32_t count) {
    if (!source.sourceFile || source.bytesRead >= kSourceReadLimit) {
        return 0;
    }
    std::uint32_t got = 0;
    if (!source.sourceFile->Read(buffer, count, &got)) {
        return 0;
    }
    source.bytesRead += got;
    source.crc = UpdateCrc32(source.crc, buffer, got);
    return got;
}

void CloseEntrySource(EntrySource& source) {
    source.sourceFile.reset();
}

} // namespace zip
