#pragma once
// The archive file behind a buffer, so that the archive reaches the disk in large writes and a
// header whose sizes are known only after its data can still be filled in before it is written.
//
// The archive is a stream of bytes from offset 0 to end(). Everything before the buffer has been
// handed to the file; the buffer holds the rest. A write that comes up short leaves the bytes it
// did not write in the buffer, so that the writer can take out those of the entry that failed and
// write the others again.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/files/file.h"

namespace zip {

class ArchiveOutput {
public:
    // A buffer this full is written out before the next entry begins, so every write carries at
    // least this much but the last.
    static constexpr std::uint32_t kWriteSize = 64 * 1024;
    // What the buffer holds at most; a large entry streams through it.
    static constexpr std::uint32_t kCapacity = 256 * 1024;

    explicit ArchiveOutput(std::unique_ptr<platform::File> file);

    // Bytes of the archive so far.
    std::uint32_t end() const { return bufferStart_ + static_cast<std::uint32_t>(buffer_.size()); }
    // Every byte before this offset was handed to the file as it stands.
    std::uint32_t written() const { return bufferStart_; }
    std::uint32_t buffered() const { return static_cast<std::uint32_t>(buffer_.size()); }
    // The system's reason for the last write, move or cut that failed.
    std::uint32_t systemError() const { return systemError_; }

    // Adds bytes at the end; false when the buffer was full and writing it out came up short (see
    // written() for how far it got); the bytes are then not added.
    bool Append(const std::uint8_t* bytes, std::uint32_t count);
    // Hands the buffer to the file; false when the write came up short.
    bool Flush();
    // Replaces bytes already added at `offset`: in the buffer where they still are, otherwise in
    // the file, after the buffer was written out. False when a write came up short.
    bool Overwrite(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t count);
    // Takes the bytes from `from` to `to` out of the archive: what followed them (all of it still
    // in the buffer) moves down to `from`. Bytes of the file beyond are overwritten later or cut
    // off when the archive is closed.
    void Remove(std::uint32_t from, std::uint32_t to);
    // Writes out the buffer, cuts the file at end() if it ever was longer, and closes it. False
    // when anything of that failed.
    bool Close();

private:
    bool WriteAt(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t count,
                 std::uint32_t* put);

    std::unique_ptr<platform::File> file_;
    std::vector<std::uint8_t> buffer_;
    std::uint32_t bufferStart_ = 0;
    std::uint32_t position_ = 0;   // the file's own position
    std::uint64_t fileLength_ = 0; // the furthest any write reached
    std::uint32_t systemError_ = 0;
};

} // namespace zip
