#include "zip/archive_writer.h"

#include <algorithm>
#include <string>

#include "platform/system_error.h"
#include "zip/format/headers.h"

namespace zip {
namespace {

ArchiveLimits WithinFormat(const ArchiveLimits& limits) {
    ArchiveLimits within;
    within.maxEntries = std::min(limits.maxEntries, kMaxArchiveEntries);
    within.maxArchiveSize = std::min(limits.maxArchiveSize, kMaxArchiveSize);
    within.maxSourceSize = std::min(limits.maxSourceSize, kSourceReadLimit - 1);
    return within;
}

std::uint32_t RecordSize(const ArchiveEntry& entry, std::uint32_t fixed, std::uint32_t extra) {
    return fixed + static_cast<std::uint32_t>(entry.name.size()) + extra;
}

} // namespace

ArchiveWriter::ArchiveWriter(platform::FileSystem& files, const ArchiveLimits& limits)
    : files_(files), limits_(WithinFormat(limits)) {}

ArchiveWriter::~ArchiveWriter() = default;

ArchiveResult ArchiveWriter::Open(std::u16string_view path) {
    platform::ClearSystemError();
    archiveFile_ = files_.CreateForWrite(path);
    if (!archiveFile_) {
        systemError_ = platform::LastSystemError();
        return ArchiveFileError;
    }
    return ArchiveOk;
}

std::uint32_t ArchiveWriter::WriteBytes(const void* bytes, std::uint32_t count) {
    if (!archiveFile_) {
        return 0;
    }
    platform::ClearSystemError();
    const std::uint32_t put = archiveFile_->Write(bytes, count);
    if (put < count) {
        systemError_ = platform::LastSystemError();
    }
    return put;
}

ArchiveEntry ArchiveWriter::MakeEntry(const HeaderName& name, const EntrySource& source) const {
    ArchiveEntry entry;
    entry.flags = kFlagSizesPending | name.utf8Flag;
    entry.method = name.method;
    entry.dosDateTime = source.dosDateTime;
    entry.compressedSize = name.method == kMethodStored ? source.expectedSize : 0;
    entry.uncompressedSize = source.expectedSize;
    entry.name = name.utf8;
    entry.modifyTime = source.modifyTime;
    entry.accessTime = source.accessTime;
    entry.createTime = source.createTime;
    entry.externalAttributes = source.attributes;
    entry.localHeaderOffset = written_;
    return entry;
}

// The archive file as the producer's sink.
class ArchiveWriter::FileSink final : public EntryDataSink {
public:
    explicit FileSink(ArchiveWriter& writer) : writer_(writer) {}
    bool Take(const std::uint8_t* bytes, std::uint32_t count) override {
        return writer_.WriteData(bytes, count);
    }

private:
    ArchiveWriter& writer_;
};

// What every entry must pass before its source is opened: refused here, nothing of the entry
// touches any file.
ArchiveResult ArchiveWriter::Admit(const HeaderName& name) const {
    if (closed_) {
        return ArchiveClosed;
    }
    if (name.units.empty()) {
        return ArchiveBadArgument;
    }
    if (entries_.size() >= limits_.maxEntries) {
        return ArchiveWriteError;
    }
    return ArchiveOk;
}

ArchiveResult ArchiveWriter::Add(std::u16string_view sourcePath, std::u16string_view entryName) {
    systemError_ = 0;
    const HeaderName name = HeaderNameOf(entryName);
    const ArchiveResult admitted = Admit(name);
    if (admitted != ArchiveOk) {
        return admitted;
    }
    const ArchiveResult opened = OpenEntrySource(source_, files_, sourcePath);
    FileSink sink(*this);
    const ArchiveResult result = WriteEntry(name, opened, source_, [&] {
        const EntryDataEnd end = producer_.Produce(source_, name.method, sink);
        CloseEntrySource(source_);
        return DataEnd{end.whole, end.size, source_.readFailed, source_.systemError};
    });
    // Also closes a source whose entry failed before its data.
    CloseEntrySource(source_);
    return result;
}

// The pieces come as the producer handed them on; had one not reached the file, the producer
// writing here would have read no further, so a read failure counts only when it came before it.
ArchiveResult ArchiveWriter::AddPrepared(const HeaderName& name, PreparedEntry& prepared) {
    systemError_ = 0;
    const ArchiveResult admitted = Admit(name);
    if (admitted != ArchiveOk) {
        return admitted;
    }
    return WriteEntry(name, prepared.WaitOpened(), prepared.Source(), [&] {
        EntryPiece piece;
        while (prepared.NextPiece(&piece)) {
            if (!WriteData(piece.bytes, piece.count)) {
                return DataEnd{false, dataBytes_, piece.readFailedBefore, piece.readSystemError};
            }
        }
        const EntryDataEnd end = prepared.End();
        const EntrySource& source = prepared.Source();
        return DataEnd{end.whole, end.size, source.readFailed, source.systemError};
    });
}

// A source that could not be opened fails the entry with its system reason. Otherwise its data
// comes from `writeData`, after which, when the data was written whole, its CRC-32 and byte count
// are final.
ArchiveResult ArchiveWriter::WriteEntry(const HeaderName& name, ArchiveResult opened,
                                        const EntrySource& source, const DataStep& writeData) {
    if (opened != ArchiveOk) {
        systemError_ = source.systemError;
        return opened;
    }
    ArchiveEntry entry = MakeEntry(name, source);
    const std::uint32_t entryStart = written_;
    // Room is kept for the entry's central header and the end record as well: an entry that is
    // recorded must never keep the archive from being finished.
    const std::uint64_t dataStart =
        std::uint64_t{written_} + RecordSize(entry, kLocalHeaderSize, kLocalExtraSize);
    const std::uint64_t closing =
        directorySize_ + RecordSize(entry, kCentralHeaderSize, kCentralExtraSize) + kEndRecordSize;
    if (dataStart + closing > limits_.maxArchiveSize) {
        return FailEntry(entryStart);
    }
    dataRoom_ = limits_.maxArchiveSize - dataStart - closing;
    if (!WriteLocalHeader(entry)) {
        return FailEntry(entryStart);
    }
    written_ += RecordSize(entry, kLocalHeaderSize, kLocalExtraSize);

    if (entry.method != kMethodStored) {
        entry.flags |= DeflateOptionFlags(kCompressionLevel);
    }
    dataBytes_ = 0;
    const DataEnd data = writeData();
    // End of file is the only normal end of a source: data cut short by a failed read would be
    // recorded as if it were the whole file.
    if (data.readFailed) {
        systemError_ = data.readSystemError;
        return FailEntry(entryStart, ArchiveFileError);
    }
    // A source that reached 4 GiB has no 32-bit size, even when its compressed data would fit.
    // The producer's own count must match what reached the file, or the headers would lie.
    if (!data.whole || data.size != dataBytes_ || source.bytesRead > limits_.maxSourceSize) {
        return FailEntry(entryStart);
    }
    written_ += dataBytes_;

    entry.crc = source.crc;
    entry.compressedSize = dataBytes_;
    entry.uncompressedSize = static_cast<std::uint32_t>(source.bytesRead);
    entry.flags &= static_cast<std::uint16_t>(~kFlagSizesPending);
    if (!RewriteLocalHeader(entry)) {
        return FailEntry(entryStart);
    }
    directorySize_ += RecordSize(entry, kCentralHeaderSize, kCentralExtraSize);
    entries_.push_back(std::move(entry));
    return ArchiveOk;
}

// The failed entry's bytes stay in the file until later entries, the central directory or the
// cut at close replace them; offsets and `written` continue from where the entry began.
ArchiveResult ArchiveWriter::FailEntry(std::uint32_t entryStart, ArchiveResult result) {
    written_ = entryStart;
    if (archiveFile_) {
        archiveFile_->Seek(entryStart);
    }
    return result;
}

bool ArchiveWriter::RewriteLocalHeader(const ArchiveEntry& entry) {
    if (!archiveFile_ || !archiveFile_->Seek(entry.localHeaderOffset)) {
        return false;
    }
    const bool ok = WriteLocalHeader(entry);
    archiveFile_->Seek(written_);
    return ok;
}

// Data past the entry's room fails the entry as a short write does, with nothing written.
bool ArchiveWriter::WriteData(const std::uint8_t* bytes, std::uint32_t count) {
    if (dataBytes_ + std::uint64_t{count} > dataRoom_) {
        return false;
    }
    const std::uint32_t put = WriteBytes(bytes, count);
    dataBytes_ += put;
    return put == count;
}

bool ArchiveWriter::WriteRecord(const std::vector<std::uint8_t>& record) {
    const auto size = static_cast<std::uint32_t>(record.size());
    return WriteBytes(record.data(), size) == size;
}

bool ArchiveWriter::WriteLocalHeader(const ArchiveEntry& entry) {
    BuildLocalHeader(entry, record_);
    return WriteRecord(record_);
}

bool ArchiveWriter::WriteCentralHeader(const ArchiveEntry& entry) {
    BuildCentralHeader(entry, record_);
    return WriteRecord(record_);
}

bool ArchiveWriter::WriteEndRecord(std::uint32_t entryCount, std::uint32_t size,
                                   std::uint32_t offset) {
    BuildEndRecord(entryCount, size, offset, record_);
    return WriteRecord(record_);
}

ArchiveResult ArchiveWriter::Close() {
    systemError_ = 0;
    ArchiveResult result = ArchiveOk;
    if (!closed_) {
        const std::uint32_t start = written_;
        std::uint32_t count = 0;
        // Add keeps this room for the directory; were it ever missing, nothing is written whose
        // offsets or sizes would have wrapped.
        bool good =
            std::uint64_t{start} + directorySize_ + kEndRecordSize <= limits_.maxArchiveSize;
        for (const ArchiveEntry& entry : entries_) {
            good = good && WriteCentralHeader(entry);
            written_ += RecordSize(entry, kCentralHeaderSize, kCentralExtraSize);
            ++count;
        }
        entries_.clear();
        directorySize_ = 0;
        good = good && WriteEndRecord(count, written_ - start, start);
        written_ += kEndRecordSize;
        // Bytes of a failed entry may still lie beyond the end record; readers look for the
        // end record at the very end of the file.
        good = good && archiveFile_ && archiveFile_->Truncate();
        result = good ? ArchiveOk : ArchiveWriteError;
    }
    closed_ = true;
    archiveFile_.reset();
    return result;
}

} // namespace zip
