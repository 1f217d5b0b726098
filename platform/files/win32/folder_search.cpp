/*
 * Runs a folder search with FindFirstFileW and FindNextFileW. The constructor already fetches the
 * first entry, so a caller checks Valid, reads Current, and then calls Advance for each further
 * one. Every step overwrites the same entry.
 */
#include "platform/files/folder_search_backend.h"

#include <windows.h>

namespace platform {
namespace {

class SystemSearch final : public FolderSearch::Backend {
public:
    explicit SystemSearch(const PathBuffer& pattern) {
        handle_ = ::FindFirstFileW(reinterpret_cast<const wchar_t*>(pattern.c_str()), &data_);
        Take();
    }

    ~SystemSearch() override {
        if (Valid()) {
            ::FindClose(handle_);
        }
    }

    // Two copies would close the same search handle twice.
    SystemSearch(const SystemSearch&) = delete;
    SystemSearch& operator=(const SystemSearch&) = delete;

    bool Valid() const override { return handle_ != INVALID_HANDLE_VALUE; }
    const FolderEntry& Current() const override { return current_; }

    // After a false result the handle is still open and current_ holds the last entry, so this
    // result, not Valid, ends the walk.
    bool Advance() override {
        if (!::FindNextFileW(handle_, &data_)) {
            return false;
        }
        Take();
        return true;
    }

private:
    void Take() {
        if (!Valid()) {
            return;
        }
        current_.attributes = data_.dwFileAttributes;
        current_.name = reinterpret_cast<const char16_t*>(data_.cFileName);
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data_ = {};
    FolderEntry current_;
};

} // namespace

std::unique_ptr<FolderSearch::Backend> FolderSearch::Backend::Open(const FolderSearch& search) {
    return std::make_unique<SystemSearch>(search.pattern());
}

} // namespace platform
