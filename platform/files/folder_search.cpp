#include "platform/files/folder_search.h"

#include "platform/files/folder_search_backend.h"

namespace platform {

FolderSearch::FolderSearch(const std::u16string& pattern) : backend_(Backend::Open(pattern)) {}

FolderSearch::~FolderSearch() = default;

bool FolderSearch::Valid() const {
    return backend_->Valid();
}

const FolderEntry& FolderSearch::Current() const {
    return backend_->Current();
}

bool FolderSearch::Next() {
    return backend_->Valid() && backend_->Advance();
}

} // namespace platform
