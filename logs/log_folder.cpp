/*
 * Builds the log folder's path and starts the search, all in the constructor. Returns that set no
 * outcome leave the initial PathTooLong in place.
 */
#include "logs/log_folder.h"

#include "platform/paths/path_append.h"
#include "platform/system_error.h"
#include "platform/text/text.h"

namespace logs {

LogFolder::LogFolder(const std::u16string& installFolder, const char* subfolder)
    : installFolder_(installFolder) {
    if (!folder_.Assign(installFolder)) {
        return;
    }
    if (subfolder != nullptr &&
        !platform::AppendPath(folder_, platform::Widen(subfolder).c_str())) {
        return;
    }
    // A missing folder and a folder without a match look the same to the search.
    platform::ClearSystemError();
    search_ = std::make_unique<platform::FolderSearch>(folder_, kLogPattern);
    if (search_->pattern().empty()) {
        search_.reset();
        return;
    }
    // Copied out because a search without a match is destroyed below.
    pattern_ = search_->pattern().view();
    if (!search_->Valid()) {
        // Read before the reset, since closing the search may change the system's last error.
        systemError_ = platform::LastSystemError();
        search_.reset();
        outcome_ = Outcome::NotFound;
        return;
    }
    outcome_ = Outcome::Found;
}

} // namespace logs
