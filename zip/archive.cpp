/*
 * Wraps an ArchiveWriter in a heap-allocated handle that callers carry from creation through
 * adding to closing. A handle is made only once the writer has opened its file. Adding, closing
 * and reading the error each check the handle before they touch the writer.
 */
#include "zip/archive.h"

namespace zip {

ArchiveHandle* CreateArchive(std::u16string_view path) {
    return CreateArchive(path, platform::Files());
}

ArchiveHandle* CreateArchive(std::u16string_view path, platform::FileSystem& files) {
    std::uint32_t systemError = 0;
    return CreateArchive(path, files, &systemError);
}

ArchiveHandle* CreateArchive(std::u16string_view path, platform::FileSystem& files,
                             std::uint32_t* systemError) {
    auto writer = std::make_unique<ArchiveWriter>(files);
    // The writer is destroyed on this return, so its error is copied out first. On success
    // `*systemError` is left as it was.
    if (writer->Open(path) != ArchiveOk) {
        *systemError = writer->systemError();
        return nullptr;
    }
    auto* handle = new ArchiveHandle;
    handle->writer = std::move(writer);
    return handle;
}

// What a handle operation must refuse before it touches the writer behind the handle.
ArchiveResult CheckArchiveHandle(const ArchiveHandle* handle) {
    // Collect relies on this: it closes the null handle of a failed creation and gets an error,
    // not a crash.
    if (handle == nullptr) {
        return ArchiveBadArgument;
    }
    if (handle->kind != kArchiveHandleKind) {
        return ArchiveWrongHandle;
    }
    if (!handle->writer) {
        return ArchiveBadArgument;
    }
    return ArchiveOk;
}

ArchiveResult AddArchiveEntry(ArchiveHandle* handle, EntryName name, SourcePath source) {
    const ArchiveResult usable = CheckArchiveHandle(handle);
    if (usable != ArchiveOk) {
        return usable;
    }
    return handle->writer->Add(name, source);
}

std::uint32_t ArchiveSystemError(const ArchiveHandle* handle) {
    return CheckArchiveHandle(handle) == ArchiveOk ? handle->writer->systemError() : 0;
}

ArchiveResult CloseArchive(ArchiveHandle* handle) {
    std::uint32_t systemError = 0;
    return CloseArchive(handle, &systemError);
}

ArchiveResult CloseArchive(ArchiveHandle* handle, std::uint32_t* systemError) {
    *systemError = 0;
    const ArchiveResult usable = CheckArchiveHandle(handle);
    if (usable != ArchiveOk) {
        return usable;
    }
    const ArchiveResult result = handle->writer->Close();
    *systemError = handle->writer->systemError();
    // The writer goes with the handle, so its error is read before this. A failed close frees the
    // handle too; a refused one returned above, unfreed.
    delete handle;
    return result;
}

} // namespace zip
