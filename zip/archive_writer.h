#pragma once
// Writes one ZIP archive: entries one at a time, each stored or compressed with Deflate, then the
// central directory. Every outcome is a result code.
//
// The archive reaches the file in large writes through a buffer (ArchiveOutput), and a header
// still in the buffer when its entry ends is filled in there, so a small entry costs neither a
// write nor a move of its own. An entry's outcome is sure only once its bytes were handed to the
// file: an entry added with a callback is told how it ended at that moment, and entries are told
// in the order they were added.
//
// Whatever fails while an entry is written, the archive stays readable: the entry's bytes are
// taken out, what followed them moves down, and the file is cut to its real end when it is
// closed. A write that comes up short fails the entry that held the failing byte, whichever it
// was, and the entries after it are written again after the entries before it.
//
// Every size and offset in the headers has 32 bits and the end record counts entries in 16, so
// the writer refuses, with ArchiveWriteError and a reason that names the limit, what would not
// fit: a 65,536th entry, a source of 4 GiB or more, and an entry that would leave no room below
// 4 GiB for itself and the central directory. A refused entry is rolled back like any failed one,
// so the archive can always be finished with the entries recorded before it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/files/file.h"
#include "zip/archive_output.h"
#include "zip/archive_result.h"
#include "zip/entry_data.h"
#include "zip/entry_ledger.h"
#include "zip/entry_source.h"
#include "zip/format/archive_entry.h"
#include "zip/format/entry_name.h"
#include "zip/prepared_entry.h"

namespace zip {

// The end record counts entries in 16 bits.
constexpr std::size_t kMaxArchiveEntries = 0xFFFF;
// The archive's length, and with it every offset and size in its headers, must fit in 32 bits.
constexpr std::uint64_t kMaxArchiveSize = 0xFFFFFFFF;

// What one archive may hold. The defaults are what the headers can record; tests lower them to
// reach every edge with small files. Values above the defaults are cut to them.
struct ArchiveLimits {
    std::size_t maxEntries = kMaxArchiveEntries;
    std::uint64_t maxArchiveSize = kMaxArchiveSize;
    // The largest source taken whole: one more byte has no 32-bit size.
    std::uint64_t maxSourceSize = kSourceReadLimit - 1;
};

class ArchiveWriter {
public:
    // All files, the archive and the sources, are reached through `files`.
    explicit ArchiveWriter(platform::FileSystem& files = platform::Files(),
                           const ArchiveLimits& limits = ArchiveLimits());
    // The same, producing the entries' data with `producer`, and its compressor, instead of one of
    // its own: archives written one after the other may share one, as a collection's threads keep
    // theirs. The producer serves this writer alone while it lives.
    ArchiveWriter(platform::FileSystem& files, const ArchiveLimits& limits,
                  EntryDataProducer& producer);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Creates the archive file, replacing one of that name. ArchiveOk or ArchiveFileError.
    ArchiveResult Open(std::u16string_view path);
    // Adds the file at `source` as an entry called `name`, writes out what waits and returns the
    // entry's result. ArchiveFileError when the source cannot be opened or a read of it fails (the
    // entry is then rolled back).
    ArchiveResult Add(EntryName name, SourcePath source);
    // The same, without waiting for the entry's bytes to be written: `done` is told how it ended
    // once that is sure, in this call or a later one (at the latest at Flush). False when the
    // entry already failed (it is still told, in its turn) or was dropped.
    bool Add(EntryName name, SourcePath source, EntryDone done);
    // Adds an entry whose source another thread opens and reads: the same checks, outcome and
    // write calls as Add for that source under that name.
    bool AddPrepared(const HeaderName& name, PreparedEntry& prepared, EntryDone done);
    // An entry that fails with `outcome` without reaching the archive (a file no path can name),
    // told in its turn among the others.
    void Refuse(const EntryOutcome& outcome, EntryDone done);
    // Writes out what waits; every entry added so far has been told when this returns.
    void Flush();
    // Writes the central directory and the end record (once) and closes the file.
    // ArchiveOk, or ArchiveWriteError when the archive's end did not reach the disk.
    ArchiveResult Close();

    // Bytes of the archive so far.
    std::uint32_t written() const { return output_ ? output_->end() : closedSize_; }
    platform::FileSystem& files() const { return files_; }
    // The system's reason (errno, GetLastError) for the failure of the last Add or Close; 0 when
    // it succeeded or the system gave none.
    std::uint32_t systemError() const { return systemError_; }
    // The entries told they were written, in order.
    const std::vector<ArchiveEntry>& entries() const { return ledger_.recorded(); }
    // Null until the first compressed entry, then the same state for every later one.
    const deflate::CompressorState* compressor() const { return producer_.compressor(); }

private:
    class FileSink;
    class CurrentEntry;

    // Writes the entry's data through WriteData and tells how producing it ended.
    using DataStep = std::function<EntryDataEnd()>;

    // False when the writer stopped adding.
    bool BeginEntry();
    EntryOutcome Admit(const HeaderName& name) const;
    // An admitted entry whose source's opening ended with `opened`. ArchiveOk: its bytes are in
    // the archive, and it waits in the ledger to be told.
    EntryOutcome WriteEntry(const HeaderName& name, ArchiveResult opened, const EntrySource& source,
                            const DataStep& writeData, EntryDone& done);
    // One piece of the current entry's data: all of it, or the entry has failed.
    bool WriteData(const std::uint8_t* bytes, std::uint32_t count);
    // Bytes of the current entry, added or put in place. False when the current entry failed to
    // be written or was dropped.
    bool Append(const std::vector<std::uint8_t>& bytes);
    bool Append(const std::uint8_t* bytes, std::uint32_t count);
    bool Overwrite(std::uint32_t offset, const std::vector<std::uint8_t>& bytes);
    EntryOutcome FailEntry(ArchiveResult result, std::uint32_t systemError = 0);
    // The current entry's outcome joins the untold ones; false unless the entry may still be
    // written.
    bool Settle(const EntryOutcome& outcome, EntryDone done);

    void FlushOutput();
    // After a write came up short: tells the entries written whole, then takes out the one that
    // held the failing byte and tells it its failure. False when that byte was the current
    // entry's.
    bool TakeOutFailedEntry();
    // Tells, in order, every entry whose outcome is sure.
    void TellWritten();
    // Drops every entry not told yet, and the current one, and stops adding.
    void DropUntold();

    platform::FileSystem& files_;
    const ArchiveLimits limits_;
    std::unique_ptr<ArchiveOutput> output_;
    bool closed_ = false;
    std::uint32_t closedSize_ = 0;
    bool stopped_ = false; // a callback ended the adding
    std::uint32_t systemError_ = 0;
    EntryLedger ledger_;
    EntryDataProducer ownProducer_;
    EntryDataProducer& producer_;
    EntrySource source_;

    // The entry being written.
    bool writing_ = false;
    std::uint32_t currentStart_ = 0; // moves down when an earlier entry is taken out
    bool currentDropped_ = false;
    bool currentWriteFailed_ = false; // a write of its own bytes came up short
    bool currentPastRoom_ = false;    // its data would not fit below the archive's limit
    // Bytes of data the current entry may have and still leave room below the archive's limit for
    // the central directory, its own central header and the end record.
    std::uint64_t dataRoom_ = 0;
    // Bytes of the current entry's data that reached the archive.
    std::uint32_t dataBytes_ = 0;
    std::vector<std::uint8_t> record_; // scratch space for one header
};

} // namespace zip
