#pragma once
// A stretch of an entry's parse, recorded instead of written: the symbols the lazy loop found and
// the loop's state at every position it stopped at, so that stretches parsed apart (on other
// threads) can be joined where two of them are in the same state.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "zip/deflate/deflate_internal.h"
#include "zip/deflate/trees_internal.h"

namespace zip::deflate {

// A recorded symbol: a literal byte, or kMatchSymbol with the length - 3 in bits 16 to 23 and the
// distance in the low 16 bits.
constexpr std::uint32_t kMatchSymbol = 1u << 31;

// The loop's state at a position, as recorded: kNoJoin where it held a match for the lazy step
// (or passed the position inside a match), else whether the literal before it was pending.
constexpr std::uint8_t kNoJoin = 0;
constexpr std::uint8_t kJoinNothingPending = 1;
constexpr std::uint8_t kJoinLiteralPending = 2;

// What the symbols before one come to: the input they cover, their matches, and the bits the
// block-end rule counts for those matches' distances (block_cutter.h). Kept every
// kCheckpointSymbols symbols, so that the block writer finds a position and weighs the rule by
// reading a few symbols instead of every one.
struct Checkpoint {
    std::uint32_t offset = 0; // from where the record's symbols begin
    std::uint32_t matches = 0;
    std::uint32_t distance_bits = 0;

    void add_literal() { ++offset; }
    // A match of `distance` and `length_value` (its length - kMinMatch).
    void add_match(std::uint32_t distance, std::uint32_t length_value) {
        offset += length_value + kMinMatch;
        ++matches;
        distance_bits += distance_rule_bits(distance);
    }
};
constexpr std::size_t kCheckpointSymbols = 64;

struct ParseRecord {
    std::uint64_t start = 0; // input position the parse began at
    // Where its first symbol begins: a literal pending at the start is the byte before it.
    std::uint64_t symbols_begin = 0;
    std::uint64_t stop = 0; // it ends at the first position it stops at from here on
    // Room for both is made by make_room; the symbols' pages are touched only as they are used.
    std::unique_ptr<std::uint32_t[]> symbols;
    std::size_t symbol_count = 0;
    // Before symbols 0, kCheckpointSymbols, 2 * kCheckpointSymbols...
    std::unique_ptr<Checkpoint[]> checkpoints;
    Checkpoint sums; // of the symbols recorded, as the tally last wrote them back
    // The states are kept where parses can be joined: for `edge` positions from the start, and
    // from `tail` on to where the parse ended; elsewhere they read as kNoJoin.
    std::unique_ptr<std::uint8_t[]> states;
    std::uint64_t edge = 0;
    std::uint64_t tail = 0;

    // Room for a stretch from `start` to `stop`, whose states are kept for `edge` positions at
    // either end: the last symbol may run a match past the stop.
    void make_room(std::uint64_t edge_positions) {
        const auto room = static_cast<std::size_t>(stop - start) + 2 * kMaxMatch + 8;
        symbols.reset(new std::uint32_t[room]);
        checkpoints.reset(new Checkpoint[room / kCheckpointSymbols + 1]);
        edge = std::min<std::uint64_t>(edge_positions, stop - start);
        tail = std::max(start + edge, stop > edge_positions ? stop - edge_positions : 0);
        states.reset(
            new std::uint8_t[static_cast<std::size_t>(edge + stop - tail) + 2 * kMaxMatch + 8]());
    }

    // Where the state of position `pos` is kept, or null.
    std::uint8_t* state_slot(std::uint64_t pos) const {
        if (pos - start < edge) {
            return &states[pos - start];
        }
        if (pos >= tail && pos <= stop + 2 * kMaxMatch) {
            return &states[edge + (pos - tail)];
        }
        return nullptr;
    }

    std::uint8_t state_at(std::uint64_t pos) const {
        const std::uint8_t* slot = pos >= start ? state_slot(pos) : nullptr;
        return slot != nullptr ? *slot : kNoJoin;
    }
    std::uint64_t end = 0;          // the position the parse ended at
    bool reached_input_end = false; // it ended with the input, its last symbol tallied
};

// The lazy loop's tally while it records a stretch: symbols and states go to a ParseRecord whose
// buffers hold room for the stretch; no block ever ends. Positions reach it as window positions,
// which a slide moves; `window_base` is the input position of window position 0.
class ParseTally {
public:
    static constexpr bool kRecords = true;

    ParseTally(ParseRecord& record, std::uint64_t window_base)
        : record_(&record), symbols_(record.symbols.get()), count_(record.symbol_count),
          window_base_(window_base), sum_(record.sums) {
        const std::uint64_t quiet_begin = record.start + record.edge;
        if (record.tail > quiet_begin && record.tail - quiet_begin < (1u << 31)) {
            // Window positions wrap as unsigned numbers: one that a slide took below zero
            // stays before the range.
            quiet_begin_ = static_cast<std::uint32_t>(quiet_begin - window_base);
            quiet_length_ = static_cast<std::uint32_t>(record.tail - quiet_begin);
        }
    }

    bool add_literal(std::uint32_t literal) {
        keep_checkpoint();
        symbols_[count_++] = literal;
        sum_.add_literal();
        return false;
    }
    bool add_match(std::uint32_t distance, std::uint32_t length_value) {
        keep_checkpoint();
        symbols_[count_++] = kMatchSymbol | length_value << 16 | distance;
        sum_.add_match(distance, length_value);
        return false;
    }
    void write_back() {
        record_->symbol_count = count_;
        record_->sums = sum_;
    }
    void reload() {
        count_ = record_->symbol_count;
        sum_ = record_->sums;
    }

    // Whether the loop, stopped at window position `pos`, must record its state and look for the
    // stop: not in the middle of the stretch, where no state is kept and the stop is still far.
    // One comparison there instead of the lookups of both.
    bool watches(std::uint32_t pos) const { return pos - quiet_begin_ >= quiet_length_; }

    // The loop stopped at window position `pos` holding a match of `match_len` (kMinMatch - 1 for
    // none), with the literal before it pending or not.
    void loop_top(std::uint32_t pos, std::uint32_t match_len, bool literal_pending) {
        std::uint8_t* slot = record_->state_slot(window_base_ + pos);
        if (slot != nullptr) {
            *slot = match_len == kMinMatch - 1
                        ? (literal_pending ? kJoinLiteralPending : kJoinNothingPending)
                        : kNoJoin;
        }
    }
    bool stops_at(std::uint32_t pos) const { return window_base_ + pos >= record_->stop; }
    // `end` lowered to the stop (as a window position) when that comes first.
    std::uint32_t last_position_before_stop(std::uint32_t pos, std::uint32_t end) const {
        const std::uint64_t stop = record_->stop - window_base_;
        return stop < end ? (stop > pos ? static_cast<std::uint32_t>(stop) : pos) : end;
    }
    void window_moved(std::uint32_t by) {
        window_base_ += by;
        quiet_begin_ -= by;
    }
    void finish(std::uint32_t pos, bool reached_input_end) {
        write_back();
        record_->end = window_base_ + pos;
        record_->reached_input_end = reached_input_end;
    }

private:
    void keep_checkpoint() {
        if (count_ % kCheckpointSymbols == 0) {
            record_->checkpoints[count_ / kCheckpointSymbols] = sum_;
        }
    }

    ParseRecord* record_;
    std::uint32_t* symbols_;
    std::size_t count_;
    std::uint64_t window_base_;
    Checkpoint sum_; // of the symbols so far
    // The window positions from the end of the states kept after the start to the start of those
    // kept before the stop; empty where the two meet.
    std::uint32_t quiet_begin_ = 0;
    std::uint32_t quiet_length_ = 0;
};

// Parses from input position `start` to the record's stop (or the input's end) in the state the
// entry's own loop would have there with no match held, given whether the literal before is
// pending, and records it. The state's read_input gives the input from window_base_at(start) on;
// its tables are cleared first, and the input before `start` that a search can reach is inserted
// into them. The record's stop is set and its room made for the stretch.
void parse_stretch(CompressorState* state, int level, std::uint64_t start, bool literal_pending,
                   ParseRecord& record);

// How compress_parallel cuts the input: stretches of `stretch_bytes` (also the size of a read),
// each parsed on for `overlap_bytes` into the next to meet its parse. Smaller ones than the
// defaults serve the tests, which then see many joins, and parses that never meet, on small
// inputs.
constexpr std::uint32_t kMinStretchBytes = kWindowSize;
struct StretchOptions {
    // Each stretch's parse costs the insertion of the 32 KiB before it, and the stream waits for
    // the first one before it can begin: on many cores, smaller ones that keep every thread busy
    // from the start and to the end weigh more than that.
    std::uint32_t stretch_bytes = 256 * 1024;
    // Parses of text meet within a few dozen bytes.
    std::uint32_t overlap_bytes = 1024;
    struct Stats {
        std::uint32_t joins = 0;      // where the next stretch's parse was met
        std::uint32_t carried_on = 0; // where the entry's parse was carried on instead
    } stats;
};

Result compress_in_stretches(CompressorState& state, int level, const Source& source,
                             const Sink& sink, unsigned helpers, StretchOptions& options,
                             const ThreadLender* lender = nullptr);

} // namespace zip::deflate
