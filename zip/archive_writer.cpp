#include "zip/archive_writer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/system_error.h"
#include "zip/format/headers.h"

namespace zip {
namespace {

// The pieces come as the producer handed them on; had one not reached the archive, the producer
// writing there would have read no further, so a read failure counts only when it came before it.
EntryDataEnd PieceNotWritten(const EntryPiece& piece) {
    return {piece.readFailure.result != ArchiveOk ? piece.readFailure
                                                  : EntryOutcome{ArchiveWriteError, 0},
            0};
}

ArchiveLimits WithinFormat(const ArchiveLimits& limits) {
    ArchiveLimits within;
    within.maxEntries = std::min(limits.maxEntries, kMaxArchiveEntries);
    within.maxArchiveSize = std::min(limits.maxArchiveSize, kMaxArchiveSize);
    within.maxSourceSize = std::min(limits.maxSourceSize, kSourceReadLimit - 1);
    return within;
}

// What both of an entry's headers take from its name and its source's times, with `flags`.
ArchiveEntry NamedEntry(const HeaderName& name, const EntrySource& source, std::uint16_t flags) {
    ArchiveEntry entry;
    entry.flags = flags;
    entry.method = name.method;
    entry.dosDateTime = source.dosDateTime;
    entry.name = name.utf8;
    entry.modifyTime = source.modifyTime;
    entry.accessTime = source.accessTime;
    entry.createTime = source.createTime;
    entry.extendedTimes = source.extendedTimes;
    return entry;
}

// The entry as its local header tells it while its data is written: sizes pending, those of the
// source as it was opened (the compressed one known only for stored data), no CRC-32 and no
// compression level yet. The finished entry's header takes its place once the data has ended.
ArchiveEntry PendingEntry(const HeaderName& name, const EntrySource& source) {
    ArchiveEntry entry = NamedEntry(name, source, kFlagSizesPending | name.utf8Flag);
    entry.compressedSize = name.method == kMethodStored ? source.expectedSize : 0;
    entry.uncompressedSize = source.expectedSize;
    return entry;
}

// The finished entry's flags: its name's, and for compressed data the level it was compressed at.
std::uint16_t FinishedFlags(const HeaderName& name) {
    return name.method == kMethodStored ? name.utf8Flag
                                        : name.utf8Flag | DeflateOptionFlags(kCompressionLevel);
}

} // namespace

// The entry being written, from its first byte to its last: unless it was kept, its bytes leave
// the archive however the writing ended, an exception included.
class ArchiveWriter::CurrentEntry {
public:
    explicit CurrentEntry(ArchiveWriter& writer) : writer_(writer) {
        writer_.writing_ = true;
        writer_.currentStart_ = writer_.written();
        writer_.currentWriteFailed_ = false;
        writer_.currentPastRoom_ = false;
    }
    ~CurrentEntry() {
        writer_.writing_ = false;
        if (!kept_ && !writer_.currentDropped_) {
            writer_.output_->Remove(writer_.currentStart_, writer_.output_->end());
        }
    }
    CurrentEntry(const CurrentEntry&) = delete;
    CurrentEntry& operator=(const CurrentEntry&) = delete;

    void Keep() { kept_ = true; }

private:
    ArchiveWriter& writer_;
    bool kept_ = false;
};

// The archive as the producer's sink. Once the entry is dropped its data is wanted no more.
class ArchiveWriter::FileSink final : public EntryDataSink {
public:
    explicit FileSink(ArchiveWriter& writer) : writer_(writer) {}
    bool Take(const std::uint8_t* bytes, std::uint32_t count) override {
        return writer_.WriteData(bytes, count);
    }
    bool Wanted() const override { return !writer_.currentDropped_; }

private:
    ArchiveWriter& writer_;
};

ArchiveWriter::ArchiveWriter(platform::FileSystem& files, const ArchiveLimits& limits)
    : files_(files), limits_(WithinFormat(limits)), producer_(ownProducer_) {}

ArchiveWriter::ArchiveWriter(platform::FileSystem& files, const ArchiveLimits& limits,
                             EntryDataProducer& producer)
    : files_(files), limits_(WithinFormat(limits)), producer_(producer) {}

ArchiveWriter::~ArchiveWriter() = default;

ArchiveResult ArchiveWriter::Open(std::u16string_view path) {
    platform::ClearSystemError();
    std::unique_ptr<platform::File> file = files_.CreateForWrite(path);
    if (!file) {
        systemError_ = platform::LastSystemError();
        return ArchiveFileError;
    }
    output_ = std::make_unique<ArchiveOutput>(std::move(file));
    return ArchiveOk;
}

// What every entry must pass before its source is opened: refused here, nothing of the entry
// touches any file.
EntryOutcome ArchiveWriter::Admit(const HeaderName& name) const {
    if (closed_) {
        return {ArchiveClosed, 0};
    }
    if (name.units.empty()) {
        return {ArchiveBadArgument, 0};
    }
    if (ledger_.inArchive() >= limits_.maxEntries) {
        return {ArchiveWriteError, platform::kTooManyEntries};
    }
    return {ArchiveOk, 0};
}

ArchiveResult ArchiveWriter::Add(EntryName name, SourcePath source) {
    // An entry never told was never written: the writer had stopped adding.
    EntryOutcome told{ArchiveWriteError, 0};
    Add(name, source, [&told](const EntryOutcome& outcome) {
        told = outcome;
        return true;
    });
    Flush();
    systemError_ = told.systemError;
    return told.result;
}

bool ArchiveWriter::Add(EntryName entryName, SourcePath sourcePath, EntryDone done) {
    if (!BeginEntry()) {
        return false;
    }
    const HeaderName name = HeaderNameOf(entryName.text());
    EntryOutcome outcome = Admit(name);
    if (outcome.result == ArchiveOk) {
        const ArchiveResult opened = OpenEntrySource(source_, files_, sourcePath.text());
        FileSink sink(*this);
        outcome = WriteEntry(
            name, opened, source_,
            [&] {
                const EntryDataEnd end = producer_.Produce(source_, name.method, sink);
                CloseEntrySource(source_);
                return end;
            },
            done);
        // Also closes a source whose entry failed before its data.
        CloseEntrySource(source_);
    }
    return Settle(outcome, std::move(done));
}

bool ArchiveWriter::AddPrepared(const HeaderName& name, PreparedEntry& prepared, EntryDone done) {
    if (!BeginEntry()) {
        return false;
    }
    EntryOutcome outcome = Admit(name);
    if (outcome.result == ArchiveOk) {
        outcome = WriteEntry(
            name, prepared.WaitOpened(), prepared.Source(),
            [&] {
                EntryPiece piece;
                while (prepared.NextPiece(&piece)) {
                    if (!WriteData(piece.bytes, piece.count)) {
                        return PieceNotWritten(piece);
                    }
                }
                return prepared.End();
            },
            done);
    }
    return Settle(outcome, std::move(done));
}

// Every write carries at least a write's worth but the last: a buffer that full goes out before
// the next entry begins, and before its source is opened or waited for, so that the entries before
// it are told even when it keeps the writer waiting.
bool ArchiveWriter::BeginEntry() {
    if (output_ && output_->buffered() >= ArchiveOutput::kWriteSize) {
        FlushOutput();
    }
    return !stopped_;
}

void ArchiveWriter::Refuse(const EntryOutcome& outcome, EntryDone done) {
    currentDropped_ = false;
    Settle(outcome, std::move(done));
}

bool ArchiveWriter::Settle(const EntryOutcome& outcome, EntryDone done) {
    if (std::exchange(currentDropped_, false) || stopped_) {
        return false;
    }
    if (outcome.result != ArchiveOk) {
        ledger_.AddFailed(std::move(done), outcome);
    }
    TellWritten();
    return outcome.result == ArchiveOk && !stopped_;
}

// A source that could not be opened fails the entry with its system reason. Otherwise its data
// comes from `writeData`, after which, when the data was written whole, its CRC-32, byte count and
// attributes are final.
EntryOutcome ArchiveWriter::WriteEntry(const HeaderName& name, ArchiveResult opened,
                                       const EntrySource& source, const DataStep& writeData,
                                       EntryDone& done) {
    if (opened != ArchiveOk) {
        return {opened, source.systemError};
    }
    if (!output_) {
        return {ArchiveWriteError, 0};
    }
    ArchiveEntry entry = NamedEntry(name, source, FinishedFlags(name));
    // Room is kept for the entry's central header and the end record as well: an entry that is
    // recorded must never keep the archive from being finished.
    const std::uint64_t dataStart = std::uint64_t{written()} + LocalRecordSize(entry);
    const std::uint64_t closing =
        ledger_.directorySize() + CentralRecordSize(entry) + kEndRecordSize;
    if (dataStart + closing > limits_.maxArchiveSize) {
        return {ArchiveWriteError, platform::kArchiveTooLarge};
    }
    dataRoom_ = limits_.maxArchiveSize - dataStart - closing;

    CurrentEntry current(*this);
    BuildLocalHeader(PendingEntry(name, source), record_);
    if (!Append(record_)) {
        return FailEntry(ArchiveWriteError);
    }
    dataBytes_ = 0;
    const EntryDataEnd data = writeData();
    if (currentDropped_) {
        return {ArchiveWriteError, 0};
    }
    // End of file is the only normal end of a source: data cut short by a failed read would be
    // recorded as if it were the whole file.
    if (data.outcome.result == ArchiveFileError) {
        return data.outcome;
    }
    // A source that reached 4 GiB has no 32-bit size, even when its compressed data would fit.
    // The producer's own count must match what reached the archive, or the headers would lie.
    // Its size when opened is fixed from then on; the count of bytes read is the writer's to look
    // at only once the data ended whole: until then a worker may still be reading the source.
    if (source.fileSize > limits_.maxSourceSize ||
        (data.outcome.result == ArchiveOk && source.bytesRead > limits_.maxSourceSize)) {
        return {ArchiveWriteError, platform::kFileTooLarge};
    }
    if (currentPastRoom_) {
        return {ArchiveWriteError, platform::kArchiveTooLarge};
    }
    if (data.outcome.result != ArchiveOk || data.size != dataBytes_) {
        return FailEntry(ArchiveWriteError);
    }

    entry.crc = source.crc;
    entry.compressedSize = dataBytes_;
    entry.uncompressedSize = static_cast<std::uint32_t>(source.bytesRead);
    entry.externalAttributes = ExternalAttributesOf(source);
    BuildLocalHeader(entry, record_);
    if (!Overwrite(currentStart_, record_)) {
        return FailEntry(ArchiveWriteError);
    }
    if (currentDropped_) {
        return {ArchiveWriteError, 0};
    }
    // Known only now: taking out an earlier entry moves this one down, and its header with it.
    entry.localHeaderOffset = currentStart_;
    ledger_.AddWritten(std::move(done), std::move(entry), written());
    current.Keep();
    return {ArchiveOk, 0};
}

// The failed entry's bytes leave the archive as the current entry ends; those already in the file
// stay there until later entries, the central directory or the cut at close replace them.
EntryOutcome ArchiveWriter::FailEntry(ArchiveResult result, std::uint32_t systemError) {
    if (result == ArchiveWriteError && currentWriteFailed_) {
        systemError = output_->systemError();
    }
    return {result, systemError};
}

// Data past the entry's room fails the entry as a short write does, with nothing written.
bool ArchiveWriter::WriteData(const std::uint8_t* bytes, std::uint32_t count) {
    if (dataBytes_ + std::uint64_t{count} > dataRoom_) {
        currentPastRoom_ = true;
        return false;
    }
    if (!Append(bytes, count)) {
        return false;
    }
    dataBytes_ += count;
    return true;
}

bool ArchiveWriter::Append(const std::vector<std::uint8_t>& bytes) {
    return Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool ArchiveWriter::Append(const std::uint8_t* bytes, std::uint32_t count) {
    while (!currentDropped_) {
        if (output_->Append(bytes, count)) {
            return true;
        }
        if (!TakeOutFailedEntry()) {
            currentWriteFailed_ = true;
            return false;
        }
    }
    return false;
}

bool ArchiveWriter::Overwrite(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
    const auto count = static_cast<std::uint32_t>(bytes.size());
    const std::uint32_t fromStart = offset - currentStart_;
    while (!currentDropped_) {
        if (output_->Overwrite(currentStart_ + fromStart, bytes.data(), count)) {
            return true;
        }
        if (!TakeOutFailedEntry()) {
            currentWriteFailed_ = true;
            return false;
        }
    }
    return false;
}

void ArchiveWriter::Flush() {
    if (output_) {
        FlushOutput();
    }
}

void ArchiveWriter::FlushOutput() {
    while (!output_->Flush()) {
        if (!TakeOutFailedEntry()) {
            break;
        }
    }
    TellWritten();
}

// Every entry before the failing byte is told first, so the first one left holds it, unless the
// byte was the current entry's.
bool ArchiveWriter::TakeOutFailedEntry() {
    TellWritten();
    std::optional<EntryLedger::TakenOut> failed = ledger_.TakeOutFirst();
    if (!failed) {
        return false;
    }
    output_->Remove(failed->start, failed->end);
    if (writing_) {
        currentStart_ -= failed->end - failed->start;
    }
    if (!Tell(failed->done, {ArchiveWriteError, output_->systemError()})) {
        DropUntold();
        return true;
    }
    TellWritten();
    return true;
}

// Entries in the archive can only be waiting while it is open.
void ArchiveWriter::TellWritten() {
    if (!ledger_.TellWritten(output_ ? output_->written() : 0)) {
        DropUntold();
    }
}

// The entries are dropped from the first one in the archive on; what follows them is theirs or
// the current entry's.
void ArchiveWriter::DropUntold() {
    const std::uint32_t from = ledger_.DropUntold(writing_ ? currentStart_ : written());
    if (output_ && from < written()) {
        output_->Remove(from, written());
    }
    currentDropped_ = writing_;
    stopped_ = true;
}

ArchiveResult ArchiveWriter::Close() {
    systemError_ = 0;
    ArchiveResult result = ArchiveOk;
    if (!closed_) {
        Flush();
        bool good = output_ != nullptr;
        const std::uint32_t start = written();
        // Add keeps this room for the directory; were it ever missing, nothing is written whose
        // offsets or sizes would have wrapped.
        good = good && std::uint64_t{start} + ledger_.directorySize() + kEndRecordSize <=
                           limits_.maxArchiveSize;
        const std::vector<ArchiveEntry> recorded = ledger_.TakeRecorded();
        std::uint32_t count = 0;
        for (const ArchiveEntry& entry : recorded) {
            BuildCentralHeader(entry, record_);
            good =
                good && output_->Append(record_.data(), static_cast<std::uint32_t>(record_.size()));
            ++count;
        }
        const std::uint32_t size = good ? written() - start : 0;
        BuildEndRecord(count, size, start, record_);
        good = good && output_->Append(record_.data(), static_cast<std::uint32_t>(record_.size()));
        good = good && output_->Close();
        if (!good && output_) {
            systemError_ = output_->systemError();
        }
        result = good ? ArchiveOk : ArchiveWriteError;
    }
    closed_ = true;
    closedSize_ = written();
    output_.reset();
    return result;
}

} // namespace zip
