#pragma once
// What FolderSearch asks of a system's search: each system's folder_search.cpp defines one, and
// files/folder_search.cpp forwards to it.
#include <memory>

#include "platform/files/folder_search.h"

namespace platform {

class FolderSearch::Backend {
public:
    virtual ~Backend() = default;

    virtual bool Valid() const = 0;
    virtual const FolderEntry& Current() const = 0;
    // Moves to the next match; called only while Valid().
    virtual bool Advance() = 0;

    // Starts the search `search` stands for: its folder and names, or its pattern.
    static std::unique_ptr<Backend> Open(const FolderSearch& search);
};

} // namespace platform
