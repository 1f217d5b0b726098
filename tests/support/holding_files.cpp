#include "tests/support/holding_files.h"

namespace testsupport {

std::unique_ptr<platform::File> HoldingFiles::OpenForRead(std::u16string_view path) {
    if (path.size() >= heldEnd_.size() && path.substr(path.size() - heldEnd_.size()) == heldEnd_) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        // Releases are counted, so one given before the opening arrives is kept and lets it pass
        // at once.
        changed_.wait(lock, [this] { return released_ > let_; });
        ++let_;
    }
    return platform::SystemFiles().OpenForRead(path);
}

std::unique_ptr<platform::File> HoldingFiles::CreateForWrite(std::u16string_view path) {
    return platform::SystemFiles().CreateForWrite(path);
}

void HoldingFiles::WaitUntilHolding() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return arrived_ > let_; });
}

bool HoldingFiles::WaitUntilHolding(int count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return arrived_ - let_ >= count; });
}

void HoldingFiles::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++released_;
    changed_.notify_all();
}

} // namespace testsupport
