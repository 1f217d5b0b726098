/*
 * Wraps another file system so that files opened for reading report one fixed time. FixedTimeFiles
 * computes that time once and hands it to a FixedTimeFile around each opened file, which forwards
 * every call and changes only the times in Info. Files created for writing are passed on
 * unwrapped.
 */
#include "fixed_time_files.h"

#include <utility>

namespace kzip {
namespace {

class FixedTimeFile final : public platform::File {
public:
    FixedTimeFile(std::unique_ptr<platform::File> file, platform::FileTime time)
        : file_(std::move(file)), time_(time) {}

    bool Read(void* buffer, std::uint32_t count, std::uint32_t* got) override {
        return file_->Read(buffer, count, got);
    }
    std::uint32_t Write(const void* bytes, std::uint32_t count) override {
        return file_->Write(bytes, count);
    }
    bool Seek(std::uint32_t offset) override { return file_->Seek(offset); }
    // Size and other fields stay as the real file reports them; on failure, `info` gets no fixed
    // times.
    bool Info(platform::FileInfo* info) override {
        if (!file_->Info(info)) {
            return false;
        }
        info->creationTime = time_;
        info->lastAccessTime = time_;
        info->lastWriteTime = time_;
        return true;
    }
    bool Truncate() override { return file_->Truncate(); }

private:
    std::unique_ptr<platform::File> file_;
    platform::FileTime time_;
};

} // namespace

// Seconds become FileTime before the multiplication, so the product is formed in that type. Zero
// gives the Unix epoch itself. `files` is held by reference and must outlive this object.
FixedTimeFiles::FixedTimeFiles(platform::FileSystem& files, std::uint32_t secondsSince1970)
    : files_(files), time_(platform::kUnixEpochAsFileTime + platform::FileTime{secondsSince1970} *
                                                                platform::kFileTimeTicksPerSecond) {
}

std::unique_ptr<platform::File> FixedTimeFiles::OpenForRead(std::u16string_view path) {
    std::unique_ptr<platform::File> file = files_.OpenForRead(path);
    if (file == nullptr) {
        return nullptr;
    }
    return std::make_unique<FixedTimeFile>(std::move(file), time_);
}

std::unique_ptr<platform::File> FixedTimeFiles::CreateForWrite(std::u16string_view path) {
    return files_.CreateForWrite(path);
}

} // namespace kzip
