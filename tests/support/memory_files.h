#pragma once
// A file system held in memory, for archives and sources far larger than the tests could write
// to disk: a source is its bytes followed by any number of zeros, produced as they are read, and
// an archive keeps only the pages that hold a non-zero byte, so 4 GiB of stored zeros cost no
// memory while its headers and directory can still be read back.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/file.h"
#include "tests/support/archive_reading.h"

namespace testsupport {

// The bytes written to one archive file, with its length and position in 64 bits so that a
// writer passing 4 GiB shows here instead of wrapping.
class SparseBytes {
public:
    static constexpr std::uint64_t kPageSize = 65536;

    void Write(std::uint64_t at, const std::uint8_t* bytes, std::uint64_t count);
    void Cut(std::uint64_t length);
    Bytes Range(std::uint64_t at, std::uint64_t count) const;
    Bytes All() const { return Range(0, length_); }
    std::uint64_t length() const { return length_; }
    // The highest position any write reached, even if the file was cut below it later.
    std::uint64_t highest() const { return highest_; }

private:
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> pages_;
    std::uint64_t length_ = 0;
    std::uint64_t highest_ = 0;
};

class MemoryFiles final : public platform::FileSystem {
public:
    // A source whose contents are `data` followed by `zeros` zero bytes.
    void AddSource(const std::u16string& path, Bytes data, std::uint64_t zeros = 0);
    // A read of the source at `path` fails once it has reached this offset, and so does every
    // later one; a read that would pass it stops there.
    void FailReadsAt(const std::u16string& path, std::uint64_t offset);

    // Given each write call on an archive (numbered across all archives, from 0) and the count
    // offered, answers how many bytes the call takes: fewer is a short write, as on a full disk.
    // Without one, every write takes all.
    using WriteFault = std::function<std::uint32_t(std::size_t call, std::uint32_t count)>;
    void SetWriteFault(WriteFault fault) { writeFault_ = std::move(fault); }
    std::size_t writeCalls() const { return writeCalls_; }

    std::unique_ptr<platform::File> OpenForRead(std::u16string_view path) override;
    std::unique_ptr<platform::File> CreateForWrite(std::u16string_view path) override;

    // What was written to the file created under that name (it outlives the writer's handle).
    const SparseBytes& Written(const std::u16string& path) const;
    int opened() const { return opened_; }

private:
    struct Source {
        Bytes data;
        std::uint64_t zeros = 0;
        std::uint64_t readsFailAt = UINT64_MAX;
    };
    std::map<std::u16string, std::shared_ptr<Source>> sources_;
    std::map<std::u16string, std::shared_ptr<SparseBytes>> archives_;
    int opened_ = 0;
    WriteFault writeFault_;
    std::size_t writeCalls_ = 0;

    friend class MemorySource;
    friend class MemoryArchive;
};

} // namespace testsupport
