#pragma once
// Where a game's logs lie: the GameGuard folder below its install folder, searched for "*.erl".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/folder_search.h"
#include "platform/paths/path_buffer.h"

namespace logs {

// What names a log in the GameGuard folder.
inline constexpr char16_t kLogPattern[] = u"*.erl";

class LogFolder {
public:
    enum class Outcome {
        Found,       // the search has at least one match, folders included
        PathTooLong, // the folder or its pattern does not fit a path buffer
        NotFound,    // the folder is missing or holds no match
    };

    // Joins `subfolder` (none when null) onto `installFolder` and starts the search. A path that
    // does not fit is never cut: a cut one, or the empty one a failed join leaves, would search
    // some other folder.
    LogFolder(const std::u16string& installFolder, const char* subfolder);

    Outcome outcome() const { return outcome_; }
    const std::u16string& installFolder() const { return installFolder_; }
    // The GameGuard folder; empty when it does not fit.
    std::u16string_view folder() const { return folder_.view(); }
    // The folder, a separator and "*.erl"; empty when it does not fit.
    const std::u16string& pattern() const { return pattern_; }
    // Why nothing was found, when the system said (errno, GetLastError); 0 otherwise.
    std::uint32_t systemError() const { return systemError_; }

    // The search, while the outcome is Found and until CloseSearch.
    platform::FolderSearch& search() { return *search_; }
    void CloseSearch() { search_.reset(); }

private:
    std::u16string installFolder_;
    platform::PathBuffer folder_;
    std::u16string pattern_;
    Outcome outcome_ = Outcome::PathTooLong;
    std::uint32_t systemError_ = 0;
    std::unique_ptr<platform::FolderSearch> search_;
};

} // namespace logs
