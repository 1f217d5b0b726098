#pragma once
// The handle operations through which an archive is created, filled and closed one entry at a
// time; a collection adds its entries through zip/parallel/parallel_entries.h on the same handle.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/files/file.h"
#include "zip/archive_result.h"
#include "zip/archive_writer.h"
#include "zip/entry_source.h"
#include "zip/format/entry_name.h"

namespace zip {

constexpr std::int32_t kArchiveHandleKind = 2; // an archive being created

struct ArchiveHandle {
    std::int32_t kind = kArchiveHandleKind;
    std::unique_ptr<ArchiveWriter> writer;
};

// Creates the archive file (replacing one of that name). Null when it cannot be created; the
// other operations then return ArchiveBadArgument for the null handle.
ArchiveHandle* CreateArchive(std::u16string_view path);
ArchiveHandle* CreateArchive(std::u16string_view path, platform::FileSystem& files);
// As above; when the archive cannot be created, `*systemError` receives the system's reason.
ArchiveHandle* CreateArchive(std::u16string_view path, platform::FileSystem& files,
                             std::uint32_t* systemError);

// Adds the file at `source` under `name` (backslashes become slashes). ArchiveOk,
// ArchiveFileError when the source cannot be opened, ArchiveWriteError when writing failed (the
// archive stays valid without the entry), ArchiveBadArgument, ArchiveWrongHandle, ArchiveClosed.
ArchiveResult AddArchiveEntry(ArchiveHandle* handle, EntryName name, SourcePath source);

// ArchiveOk for a handle the operations here accept, else what they return for it.
ArchiveResult CheckArchiveHandle(const ArchiveHandle* handle);

// The system's reason (errno, GetLastError) for the failure of the handle's last add; 0 when it
// succeeded, the system gave none or the handle is unusable.
std::uint32_t ArchiveSystemError(const ArchiveHandle* handle);

// Finishes and closes the archive and frees the handle, which is invalid afterwards.
ArchiveResult CloseArchive(ArchiveHandle* handle);
// As above; `*systemError` receives the system's reason for a close that failed (0 when it
// succeeded or the system gave none), which the freed handle can no longer tell.
ArchiveResult CloseArchive(ArchiveHandle* handle, std::uint32_t* systemError);

} // namespace zip
