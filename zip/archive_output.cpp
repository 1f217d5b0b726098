#include "zip/archive_output.h"

#include <algorithm>
#include <cstring>

#include "platform/system_error.h"

namespace zip {

// Room for what usually waits; only a large entry grows the buffer towards kCapacity, so a small
// archive never takes the whole of it.
ArchiveOutput::ArchiveOutput(std::unique_ptr<platform::File> file) : file_(std::move(file)) {
    buffer_.reserve(kWriteSize);
}

bool ArchiveOutput::Append(const std::uint8_t* bytes, std::uint32_t count) {
    if (buffer_.size() + count > kCapacity && !Flush()) {
        return false;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    return true;
}

bool ArchiveOutput::Flush() {
    if (buffer_.empty()) {
        return true;
    }
    std::uint32_t put = 0;
    const bool whole =
        WriteAt(bufferStart_, buffer_.data(), static_cast<std::uint32_t>(buffer_.size()), &put);
    buffer_.erase(buffer_.begin(), buffer_.begin() + put);
    bufferStart_ += put;
    return whole;
}

bool ArchiveOutput::Overwrite(std::uint32_t offset, const std::uint8_t* bytes,
                              std::uint32_t count) {
    if (offset >= bufferStart_) {
        std::memcpy(buffer_.data() + (offset - bufferStart_), bytes, count);
        return true;
    }
    // Part of it reached the file already: the rest goes too, then the bytes are replaced there.
    if (!Flush()) {
        return false;
    }
    std::uint32_t put = 0;
    return WriteAt(offset, bytes, count, &put);
}

void ArchiveOutput::Remove(std::uint32_t from, std::uint32_t to) {
    const std::uint32_t keptFrom = to - bufferStart_;
    if (from >= bufferStart_) {
        buffer_.erase(buffer_.begin() + (from - bufferStart_), buffer_.begin() + keptFrom);
        return;
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + keptFrom);
    bufferStart_ = from;
}

bool ArchiveOutput::Close() {
    if (!file_) {
        return false;
    }
    bool good = Flush();
    // Bytes of a removed entry may lie beyond the end; readers look for the end record at the
    // very end of the file.
    if (good && fileLength_ > end()) {
        platform::ClearSystemError();
        good = file_->Seek(end()) && file_->Truncate();
        if (!good) {
            systemError_ = platform::LastSystemError();
        }
    }
    file_.reset();
    return good;
}

bool ArchiveOutput::WriteAt(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t count,
                            std::uint32_t* put) {
    *put = 0;
    if (!file_) {
        return false;
    }
    platform::ClearSystemError();
    if (position_ != offset) {
        if (!file_->Seek(offset)) {
            systemError_ = platform::LastSystemError();
            return false;
        }
        position_ = offset;
    }
    *put = file_->Write(bytes, count);
    position_ += *put;
    fileLength_ = std::max<std::uint64_t>(fileLength_, position_);
    if (*put < count) {
        systemError_ = platform::LastSystemError();
        return false;
    }
    return true;
}

} // namespace zip
