#include "zip/archive_writer.h"

#include <algorithm>
#include <string>

#include "platform/system_error.h"
#include "platform/text.h"
#include "zip/format/headers.h"
#include "zip/format/stored_name.h"

namespace zip {
namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsAscii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// UTF-8 of the name, cut at a character boundary so that it fits the 259 bytes of the buffer.
std::string Utf8Name(std::u16string_view name) {
    std::string utf8 = platform::ToUtf8(name);
    if (utf8.size() <= kMaxNameBytes) {
        return utf8;
    }
    std::size_t end = kMaxNameBytes;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
        --end;
    }
    utf8.resize(end);
    return utf8;
}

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

std::u16string ArchiveNameOf(std::u16string_view entryName) {
    std::u16string name(entryName.substr(0, entryName.find(u'\0')));
    if (name.size() > kStoredNameUnits) {
        name.resize(kStoredNameUnits);
        // Never keep half of a surrogate pair.
        if (IsHighSurrogate(name.back())) {
            name.pop_back();
        }
    }
    for (char16_t& c : name) {
        if (c == u'\\') {
            c = u'/';
        }
    }
    return name;
}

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

ArchiveEntry ArchiveWriter::MakeEntry(std::string name, std::uint16_t method,
                                      const EntrySource& source) const {
    ArchiveEntry entry;
    entry.flags = kFlagSizesPending;
    // A name beyond ASCII is marked as UTF-8, or readers would show it in an old code page.
    if (!IsAscii(name)) {
        entry.flags |= kFlagUtf8Name;
    }
    entry.method = method;
    entry.dosDateTime = source.dosDateTime;
    entry.compressedSize = method == kMethodStored ? source.expectedSize : 0;
    entry.uncompressedSize = source.expectedSize;
    entry.name = std::move(name);
    entry.modifyTime = source.modifyTime;
    entry.accessTime = source.accessTime;
    entry.createTime = source.createTime;
    entry.externalAttributes = source.attributes;
    entry.localHeaderOffset = written_;
    return entry;
}

// What every entry must pass before its source is opened: refused here, nothing of the entry
// touches any file.
ArchiveResult ArchiveWriter::Admit(std::u16string_view entryName, std::u16string* name) const {
    if (closed_) {
        return ArchiveClosed;
    }
    *name = ArchiveNameOf(entryName);
    if (name->empty()) {
        return ArchiveBadArgument;
    }
    if (entries_.size() >= limits_.maxEntries) {
        return ArchiveWriteError;
    }
    return ArchiveOk;
}

ArchiveResult ArchiveWriter::Add(std::u16string_view sourcePath, std::u16string_view entryName) {
    std::u16string name;
    const ArchiveResult admitted = Admit(entryName, &name);
    if (admitted != ArchiveOk) {
        return admitted;
    }
    const ArchiveResult opened = OpenEntrySource(source_, files_, sourcePath);
    const ArchiveResult result =
        WriteEntry(name, opened, source_, [this](ArchiveEntry& entry, std::uint32_t* count) {
            const bool written = entry.method == kMethodStored ? WriteStoredData(count)
                                                               : WriteCompressedData(entry, count);
            CloseEntrySource(source_);
            return DataEnd{written, source_.readFailed, source_.systemError};
        });
    // Also closes a source whose entry failed before its data.
    CloseEntrySource(source_);
    return result;
}

ArchiveResult ArchiveWriter::AddPrepared(std::u16string_view entryName, PreparedEntry& prepared) {
    std::u16string name;
    const ArchiveResult admitted = Admit(entryName, &name);
    if (admitted != ArchiveOk) {
        return admitted;
    }
    return WriteEntry(name, prepared.WaitOpened(), prepared.Source(),
                      [this, &prepared](ArchiveEntry& entry, std::uint32_t* count) {
                          return WritePreparedData(prepared, entry, count);
                      });
}

// A source that could not be opened fails the entry with its system reason. Otherwise its data
// comes from `writeData`, after which, when the data was written whole, its CRC-32 and byte count
// are final.
ArchiveResult ArchiveWriter::WriteEntry(const std::u16string& name, ArchiveResult opened,
                                        const EntrySource& source, const DataStep& writeData) {
    compressedSize_ = 0;
    if (opened != ArchiveOk) {
        systemError_ = source.systemError;
        return opened;
    }
    const std::uint16_t method = IsStoredName(name) ? kMethodStored : kMethodDeflate;
    ArchiveEntry entry = MakeEntry(Utf8Name(name), method, source);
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

    std::uint32_t dataBytes = 0;
    const DataEnd data = writeData(entry, &dataBytes);
    // End of file is the only normal end of a source: data cut short by a failed read would be
    // recorded as if it were the whole file.
    if (data.readFailed) {
        systemError_ = data.readSystemError;
        return FailEntry(entryStart, ArchiveFileError);
    }
    // A source that reached 4 GiB has no 32-bit size, even when its compressed data would fit.
    if (!data.written || source.bytesRead > limits_.maxSourceSize) {
        return FailEntry(entryStart);
    }
    written_ += dataBytes;
    compressedSize_ = dataBytes;

    entry.crc = source.crc;
    entry.compressedSize = dataBytes;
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

bool ArchiveWriter::WriteStoredData(std::uint32_t* count) {
    for (;;) {
        const std::uint32_t got = ReadEntrySource(source_, buffer_.data(), kWriterBufferSize);
        if (got == 0) {
            return true;
        }
        if (*count + std::uint64_t{got} > dataRoom_) {
            return false;
        }
        const std::uint32_t put = WriteBytes(buffer_.data(), got);
        *count += put;
        if (put < got) {
            return false;
        }
    }
}

bool ArchiveWriter::WriteCompressedData(ArchiveEntry& entry, std::uint32_t* count) {
    if (!compressor_) {
        compressor_ = deflate::new_state();
    }
    flushedBytes_ = 0;
    flushFailed_ = false;
    entry.flags |= DeflateOptionFlags(kCompressionLevel);
    const deflate::Result result =
        deflate::compress(*compressor_, kCompressionLevel, {&ReadEntrySource, this},
                          {&FlushCompressed, this, buffer_.data(), kWriterBufferSize});
    *count = flushedBytes_;
    // The stream's own count must match what reached the file, or the headers would lie.
    return result.error == deflate::Error::none && !flushFailed_ && result.size == flushedBytes_;
}

// The same checks and write calls, in the same order, as the writer's own stored copy and
// compressor output. Had a piece not reached the file, the writer reading for itself would have
// read nothing after it: a read failure counts only when it came before that piece.
ArchiveWriter::DataEnd ArchiveWriter::WritePreparedData(PreparedEntry& prepared,
                                                        ArchiveEntry& entry, std::uint32_t* count) {
    if (entry.method != kMethodStored) {
        entry.flags |= DeflateOptionFlags(kCompressionLevel);
    }
    EntryPiece piece;
    while (prepared.NextPiece(&piece)) {
        // Data past the entry's room fails the entry as a short write does, with nothing written.
        const bool fits = *count + std::uint64_t{piece.count} <= dataRoom_;
        const std::uint32_t put = fits ? WriteBytes(piece.bytes, piece.count) : 0;
        *count += put;
        if (put < piece.count) {
            return {false, piece.readFailedBefore, piece.readSystemError};
        }
    }
    const EntrySource& source = prepared.Source();
    if (entry.method == kMethodStored) {
        return {true, source.readFailed, source.systemError};
    }
    const CompressionOutcome outcome = prepared.Outcome();
    return {outcome.ok && outcome.streamSize == *count, source.readFailed, source.systemError};
}

std::uint32_t ArchiveWriter::FlushCompressed(void* writer, const std::uint8_t* bytes,
                                             std::uint32_t* count) {
    auto* self = static_cast<ArchiveWriter*>(writer);
    if (*count == 0 || self->flushFailed_) {
        return 0;
    }
    // Output past the entry's room fails the entry as a short write does, with nothing written.
    if (self->flushedBytes_ + std::uint64_t{*count} > self->dataRoom_) {
        self->flushFailed_ = true;
        return 0;
    }
    const std::uint32_t put = self->WriteBytes(bytes, *count);
    self->flushedBytes_ += put;
    if (put == *count) {
        *count = 0;
    } else {
        self->flushFailed_ = true;
    }
    return put;
}

std::uint32_t ReadEntrySource(void* archiveWriter, std::uint8_t* buffer, std::uint32_t count) {
    auto* writer = static_cast<ArchiveWriter*>(archiveWriter);
    return ReadEntrySource(writer->source_, buffer, count);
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
