#pragma once
// Writes one ZIP archive: entries one at a time, each stored or compressed with Deflate, then the
// central directory. Never throws; every outcome is a result code.
//
// Whatever fails while an entry is written, the archive stays readable: the writer moves back
// to where that entry began, so the next entry and the central directory overwrite its bytes,
// and the file is cut to its real end when it is closed.
//
// Every size and offset in the headers has 32 bits and the end record counts entries in 16, so
// the writer refuses, with ArchiveWriteError, what would not fit: a 65,536th entry, a source of
// 4 GiB or more, and an entry that would leave no room below 4 GiB for itself and the central
// directory. A refused entry is rolled back like any failed one, so the archive can always be
// finished with the entries recorded before it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "zip/archive_result.h"
#include "zip/entry_data.h"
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
    explicit ArchiveWriter(platform::FileSystem& files = platform::SystemFiles(),
                           const ArchiveLimits& limits = ArchiveLimits());
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Creates the archive file, replacing one of that name. ArchiveOk or ArchiveFileError.
    ArchiveResult Open(std::u16string_view path);
    // Adds the file at `sourcePath` as an entry called `entryName`. ArchiveFileError when the
    // source cannot be opened or a read of it fails (the entry is then rolled back).
    ArchiveResult Add(std::u16string_view sourcePath, std::u16string_view entryName);
    // Adds an entry whose source another thread opens and reads: the same checks, result, system
    // reason and write calls as Add for that source under that name.
    ArchiveResult AddPrepared(const HeaderName& name, PreparedEntry& prepared);
    // Writes the central directory and the end record (once) and closes the file.
    // ArchiveOk, or ArchiveWriteError when the archive's end did not reach the disk.
    ArchiveResult Close();
    // Writes at the file's current position; returns how many bytes were written.
    std::uint32_t WriteBytes(const void* bytes, std::uint32_t count);

    std::uint32_t written() const { return written_; }
    platform::FileSystem& files() const { return files_; }
    // The system's reason (errno, GetLastError) for the failure of the last Add or Close; 0 when it
    // succeeded or the system gave none.
    std::uint32_t systemError() const { return systemError_; }
    const std::vector<ArchiveEntry>& entries() const { return entries_; }
    // Null until the first compressed entry, then the same state for every later one.
    const deflate::CompressorState* compressor() const { return producer_.compressor(); }

private:
    class FileSink;

    // How an entry's data ended: whether all of it reached the file, how many bytes the producer
    // handed on, and whether the data had ended early on a failed read.
    struct DataEnd {
        bool whole;
        std::uint32_t size;
        bool readFailed;
        std::uint32_t readSystemError;
    };
    // Writes the entry's data through WriteData.
    using DataStep = std::function<DataEnd()>;

    ArchiveResult Admit(const HeaderName& name) const;
    // An admitted entry whose source's opening ended with `opened`.
    ArchiveResult WriteEntry(const HeaderName& name, ArchiveResult opened,
                             const EntrySource& source, const DataStep& writeData);
    ArchiveEntry MakeEntry(const HeaderName& name, const EntrySource& source) const;
    // Writes one piece of the current entry's data: all of it, or the entry has failed.
    bool WriteData(const std::uint8_t* bytes, std::uint32_t count);
    bool WriteRecord(const std::vector<std::uint8_t>& record);
    bool WriteLocalHeader(const ArchiveEntry& entry);
    bool WriteCentralHeader(const ArchiveEntry& entry);
    bool WriteEndRecord(std::uint32_t entryCount, std::uint32_t size, std::uint32_t offset);
    bool RewriteLocalHeader(const ArchiveEntry& entry);
    ArchiveResult FailEntry(std::uint32_t entryStart, ArchiveResult result = ArchiveWriteError);

    platform::FileSystem& files_;
    const ArchiveLimits limits_;
    std::unique_ptr<platform::File> archiveFile_;
    std::uint32_t written_ = 0;
    bool closed_ = false;
    std::uint32_t systemError_ = 0;
    std::vector<ArchiveEntry> entries_;
    EntryDataProducer producer_;
    EntrySource source_;
    // Bytes of the central directory of the entries recorded so far.
    std::uint64_t directorySize_ = 0;
    // Bytes of data the current entry may have and still leave room below the archive's limit for
    // the central directory, its own central header and the end record.
    std::uint64_t dataRoom_ = 0;
    // Bytes of the current entry's data that reached the file.
    std::uint32_t dataBytes_ = 0;
    std::vector<std::uint8_t> record_; // scratch space for one header
};

} // namespace zip
