#pragma once
// The system's own files, except that each opening of one source waits until the test lets it
// go: a test sees a run held up in that file for as long as it likes, without any timing.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/files/file.h"

namespace testsupport {

class HoldingFiles final : public platform::FileSystem {
public:
    // Holds every source whose path ends in `heldEnd` (a whole path, or a separator and a name).
    explicit HoldingFiles(std::u16string heldEnd) : heldEnd_(std::move(heldEnd)) {}

    // Each opening of the held source waits for a release of its own, so every run is held anew.
    std::unique_ptr<platform::File> OpenForRead(std::u16string_view path) override;
    std::unique_ptr<platform::File> CreateForWrite(std::u16string_view path) override;

    // Returns once an opening of the held source has begun to wait.
    void WaitUntilHolding();
    // Whether `count` openings wait at once within `limit`.
    bool WaitUntilHolding(int count, std::chrono::milliseconds limit);
    // Lets one opening of the held source go on.
    void Release();

private:
    const std::u16string heldEnd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    int released_ = 0;
    int let_ = 0;
};

} // namespace testsupport
