#pragma once
// The match window: the input the search sees, the hash tables over it, and their life cycle over
// an entry (window_open, feed_window, window_close) and from one entry to the next (WindowCarry).
// When the window slides and how much a read asks for is its schedule (window_schedule.h).
#include <cstdint>

#include "zip/deflate/window_schedule.h"

namespace zip::deflate {

struct CompressorState;

constexpr std::uint32_t kHashSize = 32768;
constexpr std::uint32_t kHashMask = kHashSize - 1;
constexpr std::uint32_t kFarThreeByteDistance = 4096;
constexpr int kChainHops = 4;
constexpr std::uint32_t kLinkMask = kHalfWindow - 1; // position to its chain_link entry
constexpr std::uint32_t kLongHashBits = 15;
constexpr std::uint32_t kLongHashSize = 1u << kLongHashBits;
constexpr std::uint32_t kLongMatch = 5; // bytes hashed by the second index of the lazy levels
// An entry whose first read brings fewer bytes is searched without the second index: its chains
// are short, and indexing every position would cost more than it saves (a 2 KiB log about a
// quarter more).
constexpr std::uint32_t kIndexedEntryBytes = 32768;
// Where in the window an entry may start (see MatchWindow::origin): an entry that ends below this
// leaves the next one to start where it ended, so small entries are compressed one after the
// other in the window with no clearing of the tables between them.
constexpr std::uint32_t kMaxOrigin = kHalfWindow;

// What the window carries from one entry to the next, besides the tables' contents.
//
// A stream depends on its input and level only, never on the entries before it, although small
// entries share one window and its tables to spare the clearing of them: an entry starts at
// `next_origin`, every position the tables hold lies at or below it, and a search reaches no
// position at or below its entry's origin (see reach_limit), so what earlier entries inserted
// reads as none. Distances, the limits of a search and the window's schedule are counted from
// the origin, and an entry at a later origin moves to the window's start before its input reaches
// past position 65,535, as though it had started there. The stale window bytes and links a search
// can meet lie beyond its limit or past the input's end, which caps every match. What this rests
// on is kept here, and where it cannot be kept (an exception from a callback left an entry open,
// a stretch of the threaded parse used the window) the next entry clears the tables first.
struct WindowCarry {
    // Where the next entry starts: where the last one ended, if it ended below kMaxOrigin
    // without a slide or the second index; else 0, the tables cleared.
    std::uint32_t next_origin;
    // The last entry was closed and left every head below `next_origin`; an entry left open by an
    // exception from a callback, or a stretch's parse, did not.
    std::uint32_t heads_clear;
    // long_head is clear: a new state's is, and after a new window it is cleared by the first
    // entry that keeps the second index.
    std::uint32_t long_heads_clear;
};

struct MatchWindow {
    // An entry's input starts at `origin` and takes up to kWindowSize bytes from there. The
    // compares of a match's length read up to a machine word less one past the last byte a match
    // can use, which may be the input's last; they stay inside the array.
    std::uint8_t window[kMaxOrigin + kWindowSize + 8];
    // Window positions, `origin` or below for none (as 0 was for an entry at the window's start:
    // the entry's first position is never a candidate). Every position is below 65,536, so 16 bits
    // hold it; the narrower arrays keep the chain walk's working set small, which is most of its
    // speed. Latest position inserted, by hash. Between entries every head is below the next
    // entry's origin: an entry that ends below kMaxOrigin leaves its heads for the next one, which
    // starts where it ended and so reads them as none; a larger entry clears the whole table.
    std::uint16_t chain_head[kHashSize];
    // The chains of the greedy levels and of lazy entries without the second index (see `indexed`):
    // the next kChainHops earlier positions with the same hash, nearest first, by position %
    // 32,768. The walk is a chase of dependent loads that mostly miss the first-level cache; one
    // load that yields four steps of the chain takes three of every four such waits out of it. Hops
    // after the first one at or below a search's limit mean nothing. Two positions 32,768 apart
    // share an entry, but by the time the later one is inserted the earlier one is beyond every
    // search's reach; a position linked to one that far back may copy another's hops, but its first
    // hop already ends every walk that comes to it.
    std::uint16_t chain_link[kHalfWindow][kChainHops];
    // The chains of entries that keep the second index: one hop per entry, as their long walks go
    // through the second index below and the three-byte chain is only walked until the best match
    // is four bytes long; a position's rank is its hash's count once it was inserted. Such entries
    // index every position a second time, by its first five bytes, so a search whose best match is
    // already four bytes long visits only candidates that share five: the three-byte chain mostly
    // holds candidates that cannot beat the best. The budget of the walk counts nodes of the
    // three-byte chain; the ranks give that count between two positions of one chain without
    // walking it. The five-byte links are kept as chain_link's are, four hops per entry, since that
    // walk is a long chase of dependent loads too. Each head holds the whole entry the next
    // position with its hash gets, its latest position and that one's three hops, so an insertion
    // reads no other position's entry (in data with few matches that read missed the cache at
    // nearly every position). long_head is kept clear between entries like chain_head; the counts
    // need no clearing, as only differences of ranks within one entry are used.
    std::uint16_t chain_prev[kHalfWindow];
    std::uint16_t chain_rank[kHalfWindow];
    std::uint16_t chain_count[kHashSize]; // positions inserted so far, by hash
    std::uint16_t long_head[kLongHashSize][kChainHops];
    std::uint16_t long_link[kHalfWindow][kChainHops];
    // Where this entry's input starts. An entry whose input would reach past position 65,535 is
    // moved to the window's start first, its positions with it (see feed_window).
    std::uint32_t origin;
    std::uint32_t hash;
    std::uint32_t prev_len;
    std::uint32_t pos;
    std::uint32_t match_pos;
    std::uint32_t input_done;
    std::uint32_t lookahead;
    std::uint32_t chain_limit;
    std::uint32_t lazy_limit;
    std::uint32_t chain_cut_len;
    std::int32_t accept_len;
    std::uint32_t slid; // the window slid during this entry: its early positions are gone
    // This entry keeps the second index and the one-hop chain (a lazy level, and an entry large
    // enough for long walks to outweigh the cost of indexing every position); any other entry
    // is matched as the greedy levels' are, over the four-hop chain.
    std::uint32_t indexed;
    WindowCarry carry;
};

// A read that ends the input: 0, or 0xFFFFFFFF for a failed read.
inline bool is_end_of_input(std::uint32_t count) {
    return count == 0 || count == 0xFFFFFFFFu;
}

bool level_is_valid(int level);

// Opens the window for an entry at `level` and makes its first read: the tables cleared first if
// the last entry was not closed, the level's row loaded (a level without one fails the entry with
// nothing read), the entry placed at the carried origin.
void window_open(CompressorState* state, int level);
// Closes the entry: leaves the next one its origin, or clears the tables for it.
void window_close(CompressorState* state);
// Opens the window at its start over cleared tables, for a stretch of the threaded parse; the
// next entry finds it not closed and clears the tables again.
void window_open_stretch(CompressorState* state, int level);
// Forgets what the tables hold: the next entry starts at the window's start over cleared heads.
void new_window(MatchWindow& w);

// Reads more input into the window, sliding it first where its schedule says so, until the
// lookahead is full again or the input has ended.
void feed_window(CompressorState* state);

} // namespace zip::deflate
