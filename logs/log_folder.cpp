#include "logs/log_folder.h"

#include "platform/paths/copy_whole.h"
#include "platform/paths/path_append.h"
#include "platform/paths/path_buffer.h"
#include "platform/system_error.h"
#include "platform/text/text.h"

namespace logs {

LogFolder::LogFolder(const std::u16string& installFolder, const char* subfolder)
    : installFolder_(installFolder) {
    char16_t folder[platform::kMaxPath] = {};
    if (!platform::CopyWhole(folder, installFolder)) {
        return;
    }
    if (subfolder != nullptr && !platform::AppendPath(folder, platform::Widen(subfolder).c_str())) {
        return;
    }
    folder_ = folder;
    char16_t pattern[platform::kMaxPath] = {};
    platform::CopyWhole(pattern, folder_);
    if (!platform::AppendPath(pattern, u"*.erl")) {
        return;
    }
    pattern_ = pattern;
    // A missing folder and a folder without a match look the same to the search.
    platform::ClearSystemError();
    search_ = std::make_unique<platform::FolderSearch>(pattern_);
    if (!search_->Valid()) {
        systemError_ = platform::LastSystemError();
        search_.reset();
        outcome_ = Outcome::NotFound;
        return;
    }
    outcome_ = Outcome::Found;
}

} // namespace logs
