/*
 * Walks the entries that match a pattern with the Win32 find calls. Construction already fetches
 * the first entry, so a caller checks Valid, reads Current, then calls Next until it returns
 * false. Each fetch lands in data_, from which Take copies the attributes and name into current_.
 */
#include "platform/folder_search.h"

#include <windows.h>

namespace platform {

class FolderSearch::Backend {
public:
    explicit Backend(const std::u16string& pattern) {
        handle_ = ::FindFirstFileW(reinterpret_cast<const wchar_t*>(pattern.c_str()), &data_);
        Take();
    }

    ~Backend() {
        if (Valid()) {
            ::FindClose(handle_);
        }
    }

    // A copy would close the same handle a second time.
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    const FolderEntry& Current() const { return current_; }

    bool Advance() {
        // At the end current_ keeps the last entry and Valid stays true.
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

FolderSearch::FolderSearch(const std::u16string& pattern)
    : backend_(std::make_unique<Backend>(pattern)) {}

FolderSearch::~FolderSearch() = default;

bool FolderSearch::Valid() const {
    return backend_->Valid();
}

const FolderEntry& FolderSearch::Current() const {
    return backend_->Current();
}

bool FolderSearch::Next() {
    // Valid comes first so that a failed search does not pass its invalid handle to FindNextFileW.
    return backend_->Valid() && backend_->Advance();
}

} // namespace platform
