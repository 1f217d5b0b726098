/*
 * Joins the folder and the wildcard name, then forwards to the system's backend, which stays null
 * when the join fails.
 */
#include "platform/files/folder_search.h"

#include "platform/files/folder_search_backend.h"
#include "platform/paths/path_append.h"

namespace platform {

FolderSearch::FolderSearch(const PathBuffer& folder, const char16_t* names)
    : folder_(folder), names_(names), pattern_(folder) {
    if (AppendPath(pattern_, names)) {
        // Opened last, because the backend reads the members set above.
        backend_ = Backend::Open(*this);
    }
}

// Defined here, where Backend is a complete type that unique_ptr can delete.
FolderSearch::~FolderSearch() = default;

bool FolderSearch::Valid() const {
    return backend_ && backend_->Valid();
}

const FolderEntry& FolderSearch::Current() const {
    return backend_->Current();
}

bool FolderSearch::Next() {
    return Valid() && backend_->Advance();
}

} // namespace platform
