#pragma once
// The compressor's state and the functions of its parts: for the compressor's own files and for
// tests that drive one part alone. Callers use deflate.h.
//
// The whole state of one entry lives in one plain struct that the caller allocates once and
// reuses for every entry; nothing here allocates. Failures are recorded in `error` instead of
// stopping early; the entry still ends cleanly and compress() reports the error.
#include <cstdint>

#include "zip/deflate/deflate.h"
#include "zip/deflate/window_schedule.h"

namespace zip::deflate {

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

constexpr int kLengthCodes = 29;
constexpr int kLiteralCodes = 256 + 1 + kLengthCodes; // 286: literals, end of block, lengths
constexpr int kDistanceCodes = 30;
constexpr int kLengthLengthCodes = 19; // the code-length alphabet
constexpr int kMaxCodeLength = 15;
constexpr int kMaxLengthCodeLength = 7;
constexpr int kFirstLazyLevel = 4; // levels 1 to 3 match greedily
constexpr int kEndOfBlock = 256;
constexpr int kHeapSize = 2 * kLiteralCodes + 1; // 573

constexpr std::uint32_t kSymbolBufferSize = 32768;
constexpr std::uint32_t kMaxBlockSymbols = kSymbolBufferSize - 1; // 32,767

// The two 16-bit halves of a tree node change meaning once the tree is built.
struct TreeNode {
    std::uint16_t freq_code;  // frequency while counting; the bit-reversed code once built
    std::uint16_t parent_len; // parent index while building; the code length once built
};

struct TreeDesc {
    TreeNode* tree;
    const TreeNode* fixed; // null for the code-length tree
    const int* extra_bits; // extra bits per code, indexed from `first_extra`
    int first_extra;       // first code that carries extra bits
    int codes;             // number of codes of the alphabet
    int max_length;        // longest code length allowed
    int max_code;          // largest code in use in the current block (set by building)
};

struct BlockTally {
    TreeNode lit_tree[kHeapSize];
    TreeNode dist_tree[2 * kDistanceCodes + 1];
    TreeNode len_tree[2 * kLengthLengthCodes + 1];
    TreeDesc lit_desc;
    TreeDesc dist_desc;
    TreeDesc len_desc;
    std::uint16_t count_by_len[kMaxCodeLength + 1];
    // The nodes of the last tree built in the order they left the heap, from heap_max to the end.
    std::int32_t heap[kHeapSize];
    std::int32_t heap_max;
    std::uint8_t sym_buf[kSymbolBufferSize];
    std::uint16_t dist_buf[kSymbolBufferSize];
    std::uint8_t kind_bits[kSymbolBufferSize / 8];
    std::uint32_t sym_count;
    std::uint32_t dist_count;
    std::uint8_t kind_byte;
    std::uint32_t dyn_bits;
    std::uint32_t fixed_bits;
    std::uint32_t out_bytes;
    std::uint32_t out_bits;
};

struct BitOutput {
    std::uint32_t flush_allowed;
    std::uint32_t bit_buf;
    std::int32_t bit_count;
    std::uint8_t* buffer;
    std::uint32_t pending;
    std::uint32_t capacity;
    std::uint32_t bits_total;
    // Set once `flush_output` failed to take bytes: from then on output is dropped, never handed
    // on again, so nothing is written twice or past the buffer.
    std::uint32_t flush_failed;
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
    // Where this entry's input starts, and where the next one's will; every position of the
    // tables lies below `next_origin` between entries. An entry whose input would reach past
    // position 65,535 is moved to the window's start first, its positions with it (see
    // feed_window).
    std::uint32_t origin;
    std::uint32_t next_origin;
    std::int32_t block_begin;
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
    // long_head is clear: a new state's is, and a state after an exception clears it at the first
    // entry that keeps the second index.
    std::uint32_t long_heads_clear;
    // The last entry ended and left the heads below `next_origin`. An entry left by an exception
    // from a callback did not, and the next one clears the whole tables first.
    std::uint32_t heads_clear;
};

struct CompressorState {
    void* source;
    ReadInputFn read_input;
    void* writer;
    FlushOutputFn flush_output;
    std::int32_t level;
    BlockTally tally;
    BitOutput bits;
    MatchWindow win;
    Error error;
};

// Bit writer.
void bits_init(CompressorState* state, std::uint8_t* buffer, std::uint32_t capacity,
               bool flush_allowed);
void bits_put(CompressorState* state, std::uint32_t value, int n);
void bits_align(CompressorState* state);
void bits_copy_stored(CompressorState* state, const std::uint8_t* start, std::uint32_t length);
std::uint32_t bits_reverse(std::uint32_t value, int n); // n from 0 to 16

// Block output: tallies, trees and the choice of stored, fixed or dynamic block.
void ct_init(CompressorState* state);
std::uint32_t ct_end_block(CompressorState* state, const std::uint8_t* start, std::uint32_t length,
                           bool last);

// Matcher and main loops.
// A read that ends the input: 0, or 0xFFFFFFFF for a failed read.
inline bool is_end_of_input(std::uint32_t count) {
    return count == 0 || count == 0xFFFFFFFFu;
}
void window_init(CompressorState* state, int level);
void window_end(CompressorState* state);
void clear_all_heads(MatchWindow& w); // of the tables this entry used
void new_window(MatchWindow& w);      // the heads after an exception or a stretch's parse left them
std::uint32_t deflate_run(CompressorState* state);
std::uint32_t find_match(CompressorState* state, std::uint32_t candidate);

void feed_window(CompressorState* state);

} // namespace zip::deflate
