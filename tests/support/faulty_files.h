#pragma once
// A file system for tests: the real files underneath, with faults and fixed facts on request,
// so that the writer's failure paths run against real files.
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/files/file.h"

namespace testsupport {

struct Faults {
    // Files created for writing cannot grow beyond this many bytes, as on a full disk: a write
    // that would pass it writes only what fits, overwriting below it still works.
    std::uint64_t writeCapacity = std::numeric_limits<std::uint64_t>::max();
    // What a write that comes up short leaves as the system's reason; 0 leaves none.
    std::uint32_t writeFailureReason = 0;
    // The one write call that would carry the count of bytes written so far past this value
    // stops there, once; writes before and after it succeed.
    std::optional<std::uint64_t> shortWriteOnceAt;
    // The one write call that would carry the count of bytes written so far past this value throws
    // std::bad_alloc instead, once, as anything on the writer's own thread may throw.
    std::optional<std::uint64_t> writeThrowsOnceAt;
    // A read of a source fails once it would reach past this offset, and so does every later one.
    std::optional<std::uint64_t> readFailsAt;
    // A failing read leaves the system's reason of a real failed call for the reader to find.
    bool readFailureHasReason = false;
    // A read of a source that would reach past this offset finds no memory (std::bad_alloc), as
    // the allocation of a piece of its output may.
    std::optional<std::uint64_t> readRunsOutOfMemoryAt;
    // Reported for every source instead of its real attributes and times.
    std::optional<platform::FileInfo> sourceInfo;
    // The sources' information cannot be read.
    bool infoFails = false;
};

class FaultyFiles final : public platform::FileSystem {
public:
    explicit FaultyFiles(Faults faults = {}) : faults_(faults) {}

    std::unique_ptr<platform::File> OpenForRead(std::u16string_view path) override;
    std::unique_ptr<platform::File> CreateForWrite(std::u16string_view path) override;

    int opened() const { return opened_.load(); }
    int created() const { return created_; }
    // Bytes handed to Write calls, and those that reached the files.
    std::uint64_t bytesOffered() const { return bytesOffered_; }
    std::uint64_t bytesWritten() const { return bytesWritten_; }

    Faults& faults() { return faults_; }

    struct WriteCall {
        std::uint64_t firstByte; // count of bytes written before this call, over all files
        std::uint32_t count;     // bytes offered
    };
    const std::vector<WriteCall>& writeLog() const { return writeLog_; }
    // Moves of a file's position.
    int seeks() const { return seeks_; }

private:
    friend class FaultyWriteFile;
    friend class FaultyReadFile;

    Faults faults_;
    // Sources may be opened by several compressing threads at once.
    std::atomic<int> opened_{0};
    int created_ = 0;
    std::uint64_t bytesOffered_ = 0;
    std::uint64_t bytesWritten_ = 0;
    bool shortWriteDone_ = false;
    bool writeThrown_ = false;
    std::vector<WriteCall> writeLog_;
    int seeks_ = 0;
};

} // namespace testsupport
