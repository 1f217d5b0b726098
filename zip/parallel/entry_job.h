#pragma once
// One entry handed from the thread that reads and compresses its source to the thread that
// writes the archive. The reading side opens the source, publishes whether that worked, then
// hands over the entry's data piece by piece; the writing side takes the pieces in order. At
// most kJobOutputLimit bytes wait here at any time: the reading side waits for the writer
// beyond that, so a large log streams through a small buffer whatever its size.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "zip/entry_data.h"
#include "zip/entry_source.h"
#include "zip/format/entry_name.h"
#include "zip/prepared_entry.h"

namespace zip {

constexpr std::size_t kJobOutputLimit = 128 * 1024;
// The largest piece: a stored block's length has 16 bits, and the compressor's buffer and a
// stored entry's reads are smaller.
constexpr std::size_t kMaxPieceBytes = 0xFFFF;

// Bytes of output held by the jobs of one collection, waiting or in the writer's hands, and the
// most there ever were at once.
class HeldBytes {
public:
    void Add(std::size_t count);
    void Remove(std::size_t count) { now_ -= count; }
    std::size_t peak() const { return peak_.load(); }

private:
    std::atomic<std::size_t> now_{0};
    std::atomic<std::size_t> peak_{0};
};

// Work a producer may do while it waits for room: lent work of an entry handed in before its own,
// never of a later one, which may itself wait for this entry to be written.
class WaitingWork {
public:
    // Runs lent work of an entry handed in before `ordinal` if there is any; true if it did.
    virtual bool RunOneBefore(std::uint64_t ordinal) = 0;

protected:
    ~WaitingWork() = default;
};

class EntryJob final : public PreparedEntry, public EntryDataSink {
public:
    EntryJob(HeaderName name, std::u16string_view sourcePath, HeldBytes& held);

    const HeaderName& name() const { return name_; }
    const std::u16string& sourcePath() const { return sourcePath_; }

    // The reading side. Source() is its own until it publishes the open and again, for the CRC-32
    // and the byte count, until Finish.
    EntrySource& source() { return source_; }
    // While its producer waits for room it may do `work`, as the entry handed in as `ordinal`.
    void WhileWaiting(WaitingWork* work, std::uint64_t ordinal) {
        waitingWork_ = work;
        ordinal_ = ordinal;
    }
    void PublishOpened(ArchiveResult result);
    // The producer's sink: waits for room; false when the writer gave the entry up, in which case
    // the piece is dropped. The piece carries the read failure the producer told of so far.
    bool Take(const std::uint8_t* bytes, std::uint32_t count) override;
    bool Wanted() const override;
    void ReadFailed(const EntryOutcome& failure) override { readFailure_ = failure; }
    void Finish(const EntryDataEnd& end);
    // Ends the job as failed wherever it stood: a source not yet opened did not open, data not
    // yet complete is not whole.
    void FailPreparation();

    // The writing side.
    ArchiveResult WaitOpened() override;
    const EntrySource& Source() const override { return source_; }
    bool NextPiece(EntryPiece* piece) override;
    EntryDataEnd End() const override;
    // The writer is done with the entry, written or not: the reading side stops early and drops
    // what it still has.
    void Abandon();
    bool Finished() const;

private:
    template <typename Room> void WaitForRoom(std::unique_lock<std::mutex>& lock, const Room& room);

    const HeaderName name_;
    const std::u16string sourcePath_;
    HeldBytes& held_;
    EntrySource source_;
    WaitingWork* waitingWork_ = nullptr;
    std::uint64_t ordinal_ = 0;
    EntryOutcome readFailure_; // the reading side's, as the producer told it

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool openKnown_ = false;
    ArchiveResult openResult_ = ArchiveOk;
    struct Piece {
        std::vector<std::uint8_t> bytes;
        EntryOutcome readFailure;
    };
    std::deque<Piece> pieces_;
    std::size_t waitingBytes_ = 0;
    bool finished_ = false;
    bool abandoned_ = false;
    bool producerWaiting_ = false; // the reading side waits for room
    bool writerStreaming_ = false; // the writer takes pieces as they come
    EntryDataEnd end_;
    Piece current_; // the piece the writer holds
};

} // namespace zip
