/*
 * Wraps the system's files so that tests can make reads, writes and queries fail at chosen points.
 * FaultyFiles opens the real file and hands out a wrapper that refers back to it. The wrappers
 * consult the owner's faults on each affected call and, for writes and seeks, update its counters.
 * Byte totals and one-time faults are thus shared by the files of one owner, while positions
 * belong to the single file.
 */
#include "tests/support/faulty_files.h"

#include <new>

#include "platform/system_error.h"

namespace testsupport {

// Two measures are in use: position_ moves back on Seek and is held against the capacity, while
// the owner's bytesWritten_ only grows and triggers the one-time faults.
class FaultyWriteFile final : public platform::File {
public:
    FaultyWriteFile(std::unique_ptr<platform::File> real, FaultyFiles& owner)
        : real_(std::move(real)), owner_(owner) {}

    bool Read(void* buffer, std::uint32_t count, std::uint32_t* got) override {
        return real_->Read(buffer, count, got);
    }

    std::uint32_t Write(const void* bytes, std::uint32_t count) override {
        std::uint64_t allowed = count;
        const Faults& f = owner_.faults_;
        // Tested before anything is logged or written, so the throwing call leaves the file and
        // the byte counts untouched. A repeat of the same write is not stopped here again.
        if (f.writeThrowsOnceAt && !owner_.writeThrown_ &&
            owner_.bytesWritten_ + count > *f.writeThrowsOnceAt) {
            owner_.writeThrown_ = true;
            throw std::bad_alloc();
        }
        // Acts like a full disk: with a capacity of 100 and a position of 95, a write of 20 stores
        // 5 bytes and the next one none. Seeking back below the limit allows writing again.
        if (position_ + allowed > f.writeCapacity) {
            allowed = f.writeCapacity > position_ ? f.writeCapacity - position_ : 0;
        }
        // Cuts only the first write that crosses the mark: with the mark at 100 and 90 bytes
        // written, a write of 20 stores 10, and later ones are not shortened by this fault.
        if (f.shortWriteOnceAt && !owner_.shortWriteDone_ &&
            owner_.bytesWritten_ + allowed > *f.shortWriteOnceAt) {
            allowed = *f.shortWriteOnceAt - owner_.bytesWritten_;
            owner_.shortWriteDone_ = true;
        }
        owner_.bytesOffered_ += count;
        // Logs the total before this write and the full count asked for, not the part that gets
        // through.
        owner_.writeLog_.push_back({owner_.bytesWritten_, count});
        const std::uint32_t done =
            allowed == 0 ? 0 : real_->Write(bytes, static_cast<std::uint32_t>(allowed));
        owner_.bytesWritten_ += done;
        position_ += done;
        // Set after the real write, so that call cannot overwrite the reason the caller is meant
        // to find.
        if (done < count && f.writeFailureReason != 0) {
            platform::SetSystemError(f.writeFailureReason);
        }
        return done;
    }

    bool Seek(std::uint32_t offset) override {
        ++owner_.seeks_;
        position_ = offset;
        return real_->Seek(offset);
    }

    bool Info(platform::FileInfo* info) override { return real_->Info(info); }
    bool Truncate() override { return real_->Truncate(); }

private:
    std::unique_ptr<platform::File> real_;
    // Held by reference, so the FaultyFiles must outlive the files it hands out.
    FaultyFiles& owner_;
    std::uint64_t position_ = 0;
};

class FaultyReadFile final : public platform::File {
public:
    FaultyReadFile(std::unique_ptr<platform::File> real, FaultyFiles& owner)
        : real_(std::move(real)), owner_(owner) {}

    bool Read(void* buffer, std::uint32_t count, std::uint32_t* got) override {
        const Faults& f = owner_.faults_;
        // Depends on the position alone, so a read that stays before the mark works again after a
        // seek back.
        if (f.readRunsOutOfMemoryAt && position_ + count > *f.readRunsOutOfMemoryAt) {
            throw std::bad_alloc();
        }
        // A read that crosses the mark fails whole, without the bytes before it: with the mark at
        // 10 and the position at 8, reading 2 works and reading 4 fails. From then on every read
        // of this file that gets this far fails, even after a seek back.
        if (f.readFailsAt && (failed_ || position_ + count > *f.readFailsAt)) {
            failed_ = true;
            *got = 0;
            if (f.readFailureHasReason) {
                // Any real failure will do; opening what does not exist fails on every system.
                platform::SystemFiles().OpenForRead(u"kestro-no-such-folder/no-such-file");
            }
            return false;
        }
        const bool ok = real_->Read(buffer, count, got);
        position_ += *got;
        return ok;
    }

    std::uint32_t Write(const void* bytes, std::uint32_t count) override {
        return real_->Write(bytes, count);
    }

    bool Seek(std::uint32_t offset) override {
        position_ = offset;
        return real_->Seek(offset);
    }

    bool Info(platform::FileInfo* info) override {
        if (owner_.faults_.infoFails) {
            return false;
        }
        if (!real_->Info(info)) {
            return false;
        }
        // Fixed attributes and times, the file's own size.
        if (owner_.faults_.sourceInfo) {
            // Saved first, because the assignment replaces the whole struct, size included.
            const std::uint64_t size = info->size;
            *info = *owner_.faults_.sourceInfo;
            info->size = size;
        }
        return true;
    }

    bool Truncate() override { return real_->Truncate(); }

private:
    std::unique_ptr<platform::File> real_;
    FaultyFiles& owner_;
    std::uint64_t position_ = 0;
    bool failed_ = false;
};

std::unique_ptr<platform::File> FaultyFiles::OpenForRead(std::u16string_view path) {
    // Counts attempts, so an open that fails is included.
    ++opened_;
    auto real = platform::SystemFiles().OpenForRead(path);
    if (!real) {
        return nullptr;
    }
    return std::make_unique<FaultyReadFile>(std::move(real), *this);
}

std::unique_ptr<platform::File> FaultyFiles::CreateForWrite(std::u16string_view path) {
    ++created_;
    auto real = platform::SystemFiles().CreateForWrite(path);
    if (!real) {
        return nullptr;
    }
    return std::make_unique<FaultyWriteFile>(std::move(real), *this);
}

} // namespace testsupport
