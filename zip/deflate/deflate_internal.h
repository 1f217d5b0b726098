#pragma once
// The compressor's state and the functions of its parts: for the compressor's own files and for
// tests that drive one part alone. Callers use deflate.h.
//
// The whole state of one entry lives in one plain struct that the caller allocates once and
// reuses for every entry; nothing here allocates. Failures are recorded in `error` instead of
// stopping early; the entry still ends cleanly and compress() reports the error.
#include <cstdint>

#include "zip/deflate/deflate.h"
#include "zip/deflate/window.h"

namespace zip::deflate {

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
// A block coded apart from the stream, in its own state, from bit 0 of its own output: the
// trees, the choice of kind and the bits. False, with nothing written, where the block is to be
// stored: a stored block's bytes begin at a byte of the stream, which only the stream knows.
bool ct_code_block_apart(CompressorState* state, bool storable, std::uint32_t length, bool last);
// The stream's side of a block coded apart: its `bit_count` bits appended where the stream stands,
// or, for one to be stored, the stored block; both return the stream's size as ct_end_block does.
std::uint32_t ct_append_coded_block(CompressorState* state, const std::uint8_t* bits,
                                    std::uint32_t bit_count, bool last);
std::uint32_t ct_append_stored_block(CompressorState* state, const std::uint8_t* start,
                                     std::uint32_t length, bool last);

// The match loops (deflate_run.cpp), over the window an entry has opened (window.h).
std::uint32_t deflate_run(CompressorState* state);

} // namespace zip::deflate
