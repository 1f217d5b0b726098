/*
 * Keeps archives and sources in memory behind the platform's file interface. Opening a source
 * hands out a reader over shared contents, which makes up the trailing zeros as it copies.
 * Creating an archive hands out a writer over shared sparse pages that the file system also keeps
 * under the path, so the bytes stay readable once the handle is gone. Each handle has its own
 * position, while the write-call count and the write fault belong to the file system and span its
 * archives.
 */
#include "tests/support/memory_files.h"

#include <algorithm>
#include <cstring>

namespace testsupport {
namespace {

// 2024-03-05 13:47:59 UTC, the same for every source, with the archive attribute.
constexpr platform::FileTime kSourceTime = 116444736000000000ULL + 1709646479ULL * 10000000ULL;

platform::FileInfo SourceInfo() {
    platform::FileInfo info;
    info.attributes = platform::kFileAttributeArchive;
    info.creationTime = kSourceTime;
    info.lastAccessTime = kSourceTime;
    info.lastWriteTime = kSourceTime;
    return info;
}

} // namespace

class MemoryArchive final : public platform::File {
public:
    // The owner is held by plain reference, so the file system must outlive its archive handles.
    MemoryArchive(std::shared_ptr<SparseBytes> bytes, MemoryFiles& owner)
        : bytes_(std::move(bytes)), owner_(owner) {}

    bool Read(void* buffer, std::uint32_t count, std::uint32_t* got) override {
        // Range stops at the archive's length, so a read at or past the end succeeds with zero
        // bytes.
        const Bytes part = bytes_->Range(position_, count);
        std::copy(part.begin(), part.end(), static_cast<std::uint8_t*>(buffer));
        *got = static_cast<std::uint32_t>(part.size());
        position_ += part.size();
        return true;
    }

    std::uint32_t Write(const void* bytes, std::uint32_t count) override {
        const std::size_t call = owner_.writeCalls_++;
        // The cap at count keeps a fault's answer from taking more than the caller's buffer holds;
        // the position then moves by the bytes taken, not those offered.
        const std::uint32_t taken =
            owner_.writeFault_ ? std::min(owner_.writeFault_(call, count), count) : count;
        bytes_->Write(position_, static_cast<const std::uint8_t*>(bytes), taken);
        position_ += taken;
        return taken;
    }

    bool Seek(std::uint32_t offset) override {
        position_ = offset;
        return true;
    }

    bool Info(platform::FileInfo* info) override {
        *info = SourceInfo();
        info->size = bytes_->length();
        return true;
    }

    bool Truncate() override {
        bytes_->Cut(position_);
        return true;
    }

private:
    std::shared_ptr<SparseBytes> bytes_;
    MemoryFiles& owner_;
    std::uint64_t position_ = 0;
};

class MemorySource final : public platform::File {
public:
    explicit MemorySource(std::shared_ptr<const MemoryFiles::Source> source)
        : source_(std::move(source)) {}

    bool Read(void* buffer, std::uint32_t count, std::uint32_t* got) override {
        *got = 0;
        // With readsFailAt 10 and reads of 8, the first gives 8 bytes, the second the 2 left, and
        // the third fails.
        if (position_ >= source_->readsFailAt) {
            return false;
        }
        const std::uint64_t size =
            std::min(source_->data.size() + source_->zeros, source_->readsFailAt);
        // The inner min keeps the unsigned subtraction from wrapping when a seek has put the
        // position past the end; n is then 0.
        const std::uint64_t n = std::min<std::uint64_t>(count, size - std::min(position_, size));
        auto* out = static_cast<std::uint8_t*>(buffer);
        for (std::uint64_t i = 0; i < n;) {
            const std::uint64_t at = position_ + i;
            if (at < source_->data.size()) {
                const std::uint64_t run = std::min<std::uint64_t>(n - i, source_->data.size() - at);
                std::memcpy(out + i, source_->data.data() + at, run);
                i += run;
            } else {
                std::memset(out + i, 0, n - i);
                i = n;
            }
        }
        position_ += n;
        *got = static_cast<std::uint32_t>(n);
        return true;
    }

    std::uint32_t Write(const void*, std::uint32_t) override { return 0; }

    bool Seek(std::uint32_t offset) override {
        position_ = offset;
        return true;
    }

    bool Info(platform::FileInfo* info) override {
        *info = SourceInfo();
        info->size = source_->data.size() + source_->zeros;
        return true;
    }

    bool Truncate() override { return false; }

private:
    std::shared_ptr<const MemoryFiles::Source> source_;
    std::uint64_t position_ = 0;
};

// Works page by page: 10 bytes at 65530 go as 6 to the end of page 0 and 4 to the start of page 1.
void SparseBytes::Write(std::uint64_t at, const std::uint8_t* bytes, std::uint64_t count) {
    for (std::uint64_t done = 0; done < count;) {
        const std::uint64_t position = at + done;
        const std::uint64_t page = position / kPageSize;
        const std::uint64_t offset = position % kPageSize;
        const std::uint64_t run = std::min(count - done, kPageSize - offset);
        const std::uint8_t* from = bytes + done;
        auto found = pages_.find(page);
        if (found == pages_.end()) {
            // A page never written reads as zeros: zeros need not be kept.
            if (std::all_of(from, from + run, [](std::uint8_t b) { return b == 0; })) {
                done += run;
                continue;
            }
            found = pages_.emplace(page, std::vector<std::uint8_t>(kPageSize, 0)).first;
        }
        // Once the page exists zeros are copied too, since they may replace earlier bytes.
        std::memcpy(found->second.data() + offset, from, run);
        done += run;
    }
    // Skipped zeros count as well, so a page left out still lies inside the length.
    length_ = std::max(length_, at + count);
    highest_ = std::max(highest_, at + count);
}

void SparseBytes::Cut(std::uint64_t length) {
    length_ = length;
    for (auto it = pages_.begin(); it != pages_.end();) {
        const std::uint64_t start = it->first * kPageSize;
        if (start >= length) {
            it = pages_.erase(it);
            continue;
        }
        if (start + kPageSize > length) {
            // The tail is cleared because a later write further on can grow the file over it, and
            // the old bytes would show again.
            std::fill(it->second.begin() + static_cast<std::ptrdiff_t>(length - start),
                      it->second.end(), 0);
        }
        ++it;
    }
}

Bytes SparseBytes::Range(std::uint64_t at, std::uint64_t count) const {
    // A start past the length puts end below it, so the loop does not run and the result is empty.
    const std::uint64_t end = std::min(at + count, length_);
    Bytes out;
    for (std::uint64_t position = at; position < end;) {
        const std::uint64_t page = position / kPageSize;
        const std::uint64_t offset = position % kPageSize;
        const std::uint64_t run = std::min(end - position, kPageSize - offset);
        const auto found = pages_.find(page);
        if (found == pages_.end()) {
            out.insert(out.end(), run, 0);
        } else {
            const auto first = found->second.begin() + static_cast<std::ptrdiff_t>(offset);
            out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(run));
        }
        position += run;
    }
    return out;
}

void MemoryFiles::AddSource(const std::u16string& path, Bytes data, std::uint64_t zeros) {
    // Adding a path again replaces its entry; handles already open keep the earlier contents
    // through their shared pointer.
    sources_[path] = std::make_shared<Source>(Source{std::move(data), zeros});
}

void MemoryFiles::FailReadsAt(const std::u16string& path, std::uint64_t offset) {
    // Open handles share this object, so the limit reaches them too; a path never added throws
    // std::out_of_range.
    sources_.at(path)->readsFailAt = offset;
}

std::unique_ptr<platform::File> MemoryFiles::OpenForRead(std::u16string_view path) {
    // Counted before the lookup, so an opening that finds nothing counts as well.
    ++opened_;
    const auto found = sources_.find(std::u16string(path));
    if (found == sources_.end()) {
        return nullptr;
    }
    return std::make_unique<MemorySource>(found->second);
}

std::unique_ptr<platform::File> MemoryFiles::CreateForWrite(std::u16string_view path) {
    auto bytes = std::make_shared<SparseBytes>();
    // Creating the same path again puts empty contents here; an earlier handle goes on writing to
    // its own bytes, which Written no longer reaches.
    archives_[std::u16string(path)] = bytes;
    return std::make_unique<MemoryArchive>(std::move(bytes), *this);
}

const SparseBytes& MemoryFiles::Written(const std::u16string& path) const {
    return *archives_.at(path);
}

} // namespace testsupport
