// Block output: symbol tallies, the choice of stored, fixed or dynamic block, and the block
// header and symbols as bits.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "zip/deflate/bit_writer_inline.h"
#include "zip/deflate/code_tables.h"
#include "zip/deflate/trees_internal.h"

namespace zip::deflate {
namespace {

// Closes a DEFLATE block: from the symbols and frequencies gathered in state->tally it builds the
// trees, compares the sizes of the three block forms and writes the chosen one through the bit
// writer. ct_init must run first; after that ct_end_block drives each block and clears the tally
// for the next. The order inside is fixed: literal and distance trees, then the code-length tree
// made from their lengths, then the costs, then the output. A running size in out_bytes and
// out_bits is kept beside the bit writer's own total, and a difference between them is recorded as
// an error.
constexpr int kRepeatPrevious = 16;  // copy the previous length 3 to 6 times
constexpr int kRepeatZeros = 17;     // 3 to 10 zero lengths
constexpr int kRepeatManyZeros = 18; // 11 to 138 zero lengths

// Works on a built tree, where freq_code holds the code to send instead of a count and parent_len
// holds its length in bits.
void send_code(CompressorState* state, int code, const TreeNode* tree) {
    bits_put_fast(state, tree[code].freq_code, tree[code].parent_len);
}

// The fixed codes never change, so they are built once by the compiler rather than for every
// entry. Canonical codes from the lengths 8, 9, 7 and 8 of the four literal ranges; the two
// codes past 285 take part in the canonical numbering but are never sent.
struct FixedLiteralTree {
    TreeNode node[kLiteralCodes + 2];
};

constexpr FixedLiteralTree MakeFixedLiteralTree() {
    FixedLiteralTree t{};
    int count_by_len[kMaxCodeLength + 1] = {};
    for (int n = 0; n < kLiteralCodes + 2; ++n) {
        const int length = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
        t.node[n].parent_len = static_cast<std::uint16_t>(length);
        count_by_len[length]++;
    }
    int next_code[kMaxCodeLength + 1] = {};
    int code = 0;
    for (int bits = 1; bits <= kMaxCodeLength; ++bits) {
        // The first code of each length follows the last shorter one, with a zero bit added. With
        // 24 codes of 7 bits and 152 of 8, length 7 starts at 0, length 8 at (0 + 24) * 2 = 48 and
        // length 9 at (48 + 152) * 2 = 400.
        code = (code + count_by_len[bits - 1]) << 1;
        next_code[bits] = code;
    }
    for (int n = 0; n < kLiteralCodes + 2; ++n) {
        const int length = t.node[n].parent_len;
        // Huffman codes go out from their top bit, but the bit writer sends the lowest bit first,
        // so codes are stored reversed.
        t.node[n].freq_code = static_cast<std::uint16_t>(
            reverse_low_bits(static_cast<std::uint32_t>(next_code[length]++), length));
    }
    return t;
}

struct FixedDistanceTree {
    TreeNode node[kDistanceCodes];
};

constexpr FixedDistanceTree MakeFixedDistanceTree() {
    FixedDistanceTree t{};
    // With all lengths equal to 5, a code's canonical value is its own number; code 1 is 00001 and
    // is stored as 10000.
    for (int n = 0; n < kDistanceCodes; ++n) {
        t.node[n].parent_len = 5;
        t.node[n].freq_code =
            static_cast<std::uint16_t>(reverse_low_bits(static_cast<std::uint32_t>(n), 5));
    }
    return t;
}

constexpr FixedLiteralTree kFixedLiteralTree = MakeFixedLiteralTree();
constexpr FixedDistanceTree kFixedDistanceTree = MakeFixedDistanceTree();

// Literal 0 is 00110000 and 144 is 110010000 before reversal; end of block is seven zeros.
static_assert(kFixedLiteralTree.node[0].freq_code == 0x0C &&
              kFixedLiteralTree.node[0].parent_len == 8);
static_assert(kFixedLiteralTree.node[144].freq_code == 0x13 &&
              kFixedLiteralTree.node[144].parent_len == 9);
static_assert(kFixedLiteralTree.node[kEndOfBlock].freq_code == 0 &&
              kFixedLiteralTree.node[kEndOfBlock].parent_len == 7);

void set_descriptors(BlockTally& tally) {
    tally.lit_desc = {tally.lit_tree,
                      kFixedLiteralTree.node,
                      kLengthExtraBits,
                      kEndOfBlock + 1,
                      kLiteralCodes,
                      kMaxCodeLength,
                      0};
    tally.dist_desc = {tally.dist_tree,
                       kFixedDistanceTree.node,
                       kDistanceExtraBits,
                       0,
                       kDistanceCodes,
                       kMaxCodeLength,
                       0};
    // The code-length alphabet has no fixed tree in DEFLATE, hence the null pointer.
    tally.len_desc = {tally.len_tree,       nullptr, kLengthLengthExtraBits, 0, kLengthLengthCodes,
                      kMaxLengthCodeLength, 0};
}

void store_block(CompressorState* state, const std::uint8_t* start, std::uint32_t length,
                 bool last) {
    BlockTally& tally = state->tally;
    // The 3-bit block header has the last-block flag in bit 0 and the type above it: 0 is stored,
    // 2 is type 1 (fixed) and 4 is type 2 (dynamic).
    bits_put(state, last ? 1 : 0, 3);
    // Mirrors what bits_copy_stored writes: padding to a byte boundary, two bytes of length, two
    // of its complement, then the data. With 6 bits pending and 100 bytes, this adds (6 + 3 + 7) /
    // 8 = 2, plus 104.
    tally.out_bytes += ((tally.out_bits + 3 + 7) >> 3) + length + 4;
    tally.out_bits = 0;
    bits_copy_stored(state, start, length);
}

void fixed_block(CompressorState* state, bool last) {
    BlockTally& tally = state->tally;
    bits_put(state, 2 + (last ? 1 : 0), 3);
    ct_send_symbols(state, kFixedLiteralTree.node, kFixedDistanceTree.node);
    tally.out_bits += 3 + tally.fixed_bits;
}

void dynamic_block(CompressorState* state, int last_length_code, bool last) {
    BlockTally& tally = state->tally;
    bits_put(state, 4 + (last ? 1 : 0), 3);
    // max_code and last_length_code are the last indices in use, while the header wants counts,
    // hence the added ones.
    ct_send_header(state, tally.lit_desc.max_code + 1, tally.dist_desc.max_code + 1,
                   last_length_code + 1);
    ct_send_symbols(state, tally.lit_tree, tally.dist_tree);
    tally.out_bits += 3 + tally.dyn_bits;
}

// Walks the code lengths of codes 0 to `max_code` as the block header sends them: each run of
// equal lengths becomes the length itself, a repeat of the previous length (16, 3 to 6 times)
// or a run of zeros (17 for 3 to 10, 18 for 11 to 138), whichever the run allows. `emit`
// receives each symbol of the code-length alphabet with its extra bits' value and count; the
// counting of the symbols and their sending share this one walk, so they cannot disagree.
template <typename Emit> void walk_length_runs(TreeNode* tree, int max_code, Emit emit) {
    // A mark after the last code ends the last run.
    tree[max_code + 1].parent_len = 0xFFFF;
    // No length equals -1, so the first nonzero run always spells out its length before repeating
    // it.
    int prev = -1;
    int next = tree[0].parent_len;
    int count = 0;
    // A new nonzero run may span 7 codes, the length itself plus a repeat of 6, and needs 4 to be
    // worth a repeat of 3. Eight codes of length 5 thus become 5, then 16 with extra value 3 (six
    // repeats), then 5 again.
    int max_count = next == 0 ? 138 : 7;
    int min_count = next == 0 ? 3 : 4;
    for (int n = 0; n <= max_code; ++n) {
        const int current = next;
        next = tree[n + 1].parent_len;
        if (++count < max_count && current == next) {
            continue;
        }
        // Too short for a repeat symbol, so each length is sent as it stands; count is at least 1
        // here.
        if (count < min_count) {
            do {
                emit(current, 0, 0);
            } while (--count != 0);
        } else if (current != 0) {
            if (current != prev) {
                emit(current, 0, 0);
                --count;
            }
            emit(kRepeatPrevious, static_cast<std::uint32_t>(count - 3), 2);
        } else if (count <= 10) {
            emit(kRepeatZeros, static_cast<std::uint32_t>(count - 3), 3);
        } else {
            // Extra bits carry the excess over the shortest run: 12 zeros are sent as 18 with the
            // value 1.
            emit(kRepeatManyZeros, static_cast<std::uint32_t>(count - 11), 7);
        }
        count = 0;
        prev = current;
        if (next == 0) {
            max_count = 138;
            min_count = 3;
        } else if (current == next) {
            // The run was cut at its limit and goes on. Its length has already been sent, so all
            // of the next piece can be repeats.
            max_count = 6;
            min_count = 3;
        } else {
            max_count = 7;
            min_count = 4;
        }
    }
}

} // namespace

void ct_reset_block(CompressorState* state) {
    BlockTally& tally = state->tally;
    // Whole nodes are cleared, a plain fill: tree building sets every length it reads.
    std::fill_n(tally.lit_tree, kLiteralCodes, TreeNode{});
    std::fill_n(tally.dist_tree, kDistanceCodes, TreeNode{});
    std::fill_n(tally.len_tree, kLengthLengthCodes, TreeNode{});
    // Each block sends end of block exactly once, and the symbol needs a frequency to be given a
    // code.
    tally.lit_tree[kEndOfBlock].freq_code = 1;
    tally.dyn_bits = 0;
    tally.fixed_bits = 0;
    // The symbol, distance and kind buffers keep their old contents; sym_count bounds what
    // ct_send_symbols reads from them.
    tally.sym_count = 0;
    tally.dist_count = 0;
    tally.kind_byte = 0;
}

void ct_init(CompressorState* state) {
    BlockTally& tally = state->tally;
    // These totals run across all blocks up to the last, so they must start from zero together
    // with the bit writer's bits_total, which bits_init clears.
    tally.out_bytes = 0;
    tally.out_bits = 0;
    set_descriptors(tally);
    ct_reset_block(state);
}

void ct_record_bad_match(CompressorState* state) {
    state->error = Error::bad_match;
}

void ct_count_runs(CompressorState* state, TreeNode* tree, int max_code) {
    TreeNode* len_tree = state->tally.len_tree;
    walk_length_runs(tree, max_code,
                     [len_tree](int symbol, std::uint32_t, int) { len_tree[symbol].freq_code++; });
}

// Needs the codes of len_tree, so ct_make_len_tree must have run over the same two trees.
void ct_send_lengths(CompressorState* state, TreeNode* tree, int max_code) {
    const TreeNode* len_tree = state->tally.len_tree;
    walk_length_runs(tree, max_code, [state, len_tree](int symbol, std::uint32_t extra, int bits) {
        send_code(state, symbol, len_tree);
        // bits_put records an error for a count of 0, so plain lengths must skip it.
        if (bits != 0) {
            bits_put(state, extra, bits);
        }
    });
}

int ct_make_len_tree(CompressorState* state) {
    BlockTally& tally = state->tally;
    ct_count_runs(state, tally.lit_tree, tally.lit_desc.max_code);
    ct_count_runs(state, tally.dist_tree, tally.dist_desc.max_code);
    ct_make_tree(state, &tally.len_desc);
    int last = kLengthLengthCodes - 1;
    // Zero lengths at the end of the sending order can be left out, but the header cannot express
    // fewer than four, so the search stops at index 3.
    for (; last >= 3; --last) {
        if (tally.len_tree[kLengthLengthOrder[last]].parent_len != 0) {
            break;
        }
    }
    // Adds the header's own cost: 3 bits for each length sent and 14 for the three counts. A last
    // index of 17 gives 54 + 14 = 68 bits.
    tally.dyn_bits += 3 * (static_cast<std::uint32_t>(last) + 1) + 5 + 5 + 4;
    return last;
}

void ct_send_header(CompressorState* state, int lit_codes, int dist_codes, int len_codes) {
    BlockTally& tally = state->tally;
    if (lit_codes < 257 || dist_codes < 1 || len_codes < 4) {
        state->error = Error::header_code_count;
    }
    if (lit_codes > kLiteralCodes || dist_codes > kDistanceCodes ||
        len_codes > kLengthLengthCodes) {
        state->error = Error::header_code_count;
    }
    // Counts are sent less their smallest legal value, so 286 literal codes go out as 29.
    bits_put(state, static_cast<std::uint32_t>(lit_codes - 257), 5);
    bits_put(state, static_cast<std::uint32_t>(dist_codes - 1), 5);
    bits_put(state, static_cast<std::uint32_t>(len_codes - 4), 4);
    for (int rank = 0; rank < len_codes; ++rank) {
        bits_put(state, tally.len_tree[kLengthLengthOrder[rank]].parent_len, 3);
    }
    // The two trees are walked separately, just as they were counted, so no run crosses from one
    // to the other.
    ct_send_lengths(state, tally.lit_tree, lit_codes - 1);
    ct_send_lengths(state, tally.dist_tree, dist_codes - 1);
}

void ct_send_symbols(CompressorState* state, const TreeNode* lit_tree, const TreeNode* dist_tree) {
    const BlockTally& tally = state->tally;
    // The sink works on copies of the bit registers, so nothing else may write bits until Finish()
    // puts them back.
    BitSink out(state);
    const std::uint16_t* dist = tally.dist_buf;
    for (std::uint32_t sym = 0; sym < tally.sym_count; ++sym) {
        // One kind bit per symbol, eight to a byte, a match's set.
        if (((tally.kind_bits[sym >> 3] >> (sym & 7)) & 1) == 0) {
            const TreeNode& literal = lit_tree[tally.sym_buf[sym]];
            out.Put(literal.freq_code, literal.parent_len);
            out.Drain();
            continue;
        }
        // Codes without extra bits send none: a put of no bits, no branch on it.
        const std::uint32_t value = tally.sym_buf[sym];
        const int length_code = kLengthCodeTable.code_of[value];
        // Length codes come right after end of block in the literal alphabet, so length code 0 is
        // symbol 257.
        const TreeNode& length = lit_tree[length_code + kEndOfBlock + 1];
        out.PutWithExtra(length.freq_code, length.parent_len,
                         value - static_cast<std::uint32_t>(kLengthCodeTable.base[length_code]),
                         kLengthExtraBits[length_code]);
        // dist_buf has an entry for matches alone, so the pointer moves on here and not for
        // literals.
        const std::uint32_t d = *dist++;
        const int distance_code_of_d = distance_code(d);
        if (distance_code_of_d >= kDistanceCodes) {
            state->error = Error::bad_distance_code;
            continue;
        }
        const TreeNode& distance = dist_tree[distance_code_of_d];
        out.PutWithExtra(
            distance.freq_code, distance.parent_len,
            d - static_cast<std::uint32_t>(kDistanceCodeTable.base[distance_code_of_d]),
            kDistanceExtraBits[distance_code_of_d]);
    }
    out.Put(lit_tree[kEndOfBlock].freq_code, lit_tree[kEndOfBlock].parent_len);
    out.Drain();
    out.Finish();
}

namespace {

enum class BlockKind { stored, fixed, dynamic };

struct BlockPlan {
    BlockKind kind;
    int last_length_code;
};

// Builds the block's trees and chooses its kind: stored where that is smallest and its input is
// at hand. The choice depends on the block's symbols and input alone, never on where in the
// stream the block begins.
BlockPlan plan_block(CompressorState* state, bool storable, std::uint32_t length) {
    BlockTally& tally = state->tally;
    tally.kind_bits[tally.sym_count >> 3] = tally.kind_byte;
    ct_make_tree(state, &tally.lit_desc);
    ct_make_tree(state, &tally.dist_desc);
    const int last_length_code = ct_make_len_tree(state);

    const std::uint32_t dynamic_cost = (tally.dyn_bits + 3 + 7) >> 3;
    const std::uint32_t fixed_cost = (tally.fixed_bits + 3 + 7) >> 3;
    const std::uint32_t best = std::min(dynamic_cost, fixed_cost);
    if (length + 4 <= best && storable) {
        return {BlockKind::stored, last_length_code};
    }
    return {fixed_cost == best ? BlockKind::fixed : BlockKind::dynamic, last_length_code};
}

void write_coded(CompressorState* state, const BlockPlan& plan, bool last) {
    BlockTally& tally = state->tally;
    if (plan.kind == BlockKind::fixed) {
        fixed_block(state, last);
    } else {
        dynamic_block(state, plan.last_length_code, last);
    }
    tally.out_bytes += tally.out_bits >> 3;
    tally.out_bits &= 7;
}

// The stream's size checked against the bits written, and the end of the last block.
std::uint32_t close_block(CompressorState* state, bool last) {
    BlockTally& tally = state->tally;
    if (tally.out_bytes * 8 + tally.out_bits != state->bits.bits_total) {
        state->error = Error::size_mismatch;
    }
    if (last) {
        bits_align(state);
        tally.out_bits += 7;
    }
    return tally.out_bytes + (tally.out_bits >> 3);
}

} // namespace

std::uint32_t ct_end_block(CompressorState* state, const std::uint8_t* start, std::uint32_t length,
                           bool last) {
    const BlockPlan plan = plan_block(state, start != nullptr, length);
    if (plan.kind == BlockKind::stored) {
        store_block(state, start, length, last);
    } else {
        write_coded(state, plan, last);
    }
    const std::uint32_t size = close_block(state, last);
    ct_reset_block(state);
    return size;
}

bool ct_code_block_apart(CompressorState* state, bool storable, std::uint32_t length, bool last) {
    const BlockPlan plan = plan_block(state, storable, length);
    if (plan.kind == BlockKind::stored) {
        return false;
    }
    write_coded(state, plan, last);
    if (state->tally.out_bytes * 8 + state->tally.out_bits != state->bits.bits_total) {
        state->error = Error::size_mismatch;
    }
    return true;
}

std::uint32_t ct_append_coded_block(CompressorState* state, const std::uint8_t* bits,
                                    std::uint32_t bit_count, bool last) {
    BitSink out(state);
    out.PutBits(bits, bit_count);
    out.Finish();
    BlockTally& tally = state->tally;
    tally.out_bits += bit_count;
    tally.out_bytes += tally.out_bits >> 3;
    tally.out_bits &= 7;
    return close_block(state, last);
}

std::uint32_t ct_append_stored_block(CompressorState* state, const std::uint8_t* start,
                                     std::uint32_t length, bool last) {
    store_block(state, start, length, last);
    return close_block(state, last);
}

} // namespace zip::deflate
