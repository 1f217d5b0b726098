#pragma once
// Huffman codes (huffman.cpp) and block output (block_output.cpp): for the compressor's own
// files and the tests of its parts.
#include "zip/deflate/block_cutter.h"
#include "zip/deflate/code_tables.h"
#include "zip/deflate/deflate_internal.h"

namespace zip::deflate {

// Code of distance - 1; kDistanceCodes marks a distance no code can carry.
inline int distance_code(std::uint32_t d) {
    if (d < 256) {
        return kDistanceCodeTable.code_of[d];
    }
    if (d >= kHalfWindow) {
        return kDistanceCodes;
    }
    return kDistanceCodeTable.code_of[256 + (d >> 7)];
}

// The bits the block-end rule counts for a match of `distance` (1 to kMaxDistance): a rough cost
// of its distance code and extra bits.
inline std::uint32_t distance_rule_bits(std::uint32_t distance) {
    const int code = distance_code((distance - 1) & 0xFFFF);
    return code < kDistanceCodes ? 5u + static_cast<std::uint32_t>(kDistanceExtraBits[code]) : 0u;
}

void ct_reset_block(CompressorState* state);
void ct_make_tree(CompressorState* state, TreeDesc* desc);
void ct_assign_lengths(CompressorState* state, TreeDesc* desc);
void ct_assign_codes(CompressorState* state, TreeNode* tree, int max_code);
void ct_count_runs(CompressorState* state, TreeNode* tree, int max_code);
void ct_send_lengths(CompressorState* state, TreeNode* tree, int max_code);
int ct_make_len_tree(CompressorState* state);
void ct_send_header(CompressorState* state, int lit_codes, int dist_codes, int len_codes);
void ct_send_symbols(CompressorState* state, const TreeNode* lit_tree, const TreeNode* dist_tree);

void ct_record_bad_match(CompressorState* state);

// Whether the block-end rule is weighed once a block holds `sym_count` symbols: every 4,096
// symbols, and when the buffer is full.
constexpr bool block_rule_due(std::uint32_t sym_count) {
    return (sym_count & 0xFFF) == 0 || sym_count >= kMaxBlockSymbols;
}

// The next count, after a block's `sym_count` (below kMaxBlockSymbols), at which the rule is due.
constexpr std::uint32_t next_rule_due(std::uint32_t sym_count) {
    const std::uint32_t next = (sym_count / 4096 + 1) * 4096;
    return next < kMaxBlockSymbols ? next : kMaxBlockSymbols;
}
static_assert(block_rule_due(next_rule_due(0)) && next_rule_due(28672) == kMaxBlockSymbols &&
              !block_rule_due(next_rule_due(0) - 1));

// The tally of the match loops, its counters held in registers: kept in the
// state, every symbol would wait on the store of the previous one's counts, and each byte stored
// would make the compiler reload the loop's own variables. Records the same symbols and kind bits;
// the state's counters are current after write_back().
class SymbolTally {
public:
    static constexpr bool kRecords = false; // it writes blocks (see ParseTally)

    explicit SymbolTally(CompressorState* state) : state_(state) { reload(); }

    // Records `literal`; true when the block-end rule is due (every 4,096 symbols and when the
    // buffer is full), with the counters already written back for it.
    bool add_literal(std::uint32_t literal) {
        state_->tally.sym_buf[sym_count_] = static_cast<std::uint8_t>(literal);
        state_->tally.lit_tree[literal].freq_code++;
        return next_symbol();
    }

    // Records a match of `distance` (1 to kMaxDistance) and `length` - kMinMatch; true as for
    // add_literal.
    bool add_match(std::uint32_t distance, std::uint32_t length_value) {
        const std::uint32_t d = (distance - 1) & 0xFFFF;
        const std::uint32_t value = length_value & 0xFFFF;
        const int code = distance_code(d);
        if (d >= kMaxDistance || value > 255 || code >= kDistanceCodes) {
            ct_record_bad_match(state_);
        }
        state_->tally.sym_buf[sym_count_] = static_cast<std::uint8_t>(value);
        state_->tally.lit_tree[kLengthCodeTable.code_of[value & 0xFF] + kEndOfBlock + 1]
            .freq_code++;
        if (code < kDistanceCodes) {
            state_->tally.dist_tree[code].freq_code++;
        }
        state_->tally.dist_buf[dist_count_++] = static_cast<std::uint16_t>(d);
        kind_byte_ |= 1u << (sym_count_ & 7);
        return next_symbol();
    }

    void write_back() {
        state_->tally.sym_count = sym_count_;
        state_->tally.dist_count = dist_count_;
        state_->tally.kind_byte = static_cast<std::uint8_t>(kind_byte_);
    }

    // Takes the counters from the state again, after a block ended.
    void reload() {
        sym_count_ = state_->tally.sym_count;
        dist_count_ = state_->tally.dist_count;
        kind_byte_ = state_->tally.kind_byte;
    }

private:
    bool next_symbol() {
        ++sym_count_;
        if ((sym_count_ & 7) == 0) {
            state_->tally.kind_bits[(sym_count_ >> 3) - 1] = static_cast<std::uint8_t>(kind_byte_);
            kind_byte_ = 0;
        }
        if (!block_rule_due(sym_count_)) {
            return false;
        }
        write_back();
        return true;
    }

    // The tally is reached through the state, so that its tables and the matcher's share one
    // base register in the loops.
    CompressorState* state_;
    std::uint32_t sym_count_ = 0;
    std::uint32_t dist_count_ = 0;
    std::uint32_t kind_byte_ = 0;
};

// Records one symbol and returns the block-end rule where it is due (every 4,096 symbols and
// when the buffer is full), `covered` being the input the block covers, else 0; for the tests of
// the block output, which keep the tally's counters in the state.
inline int ct_tally_inline(CompressorState* state, std::uint32_t distance,
                           std::uint32_t literal_or_length, std::int64_t covered) {
    SymbolTally tally(state);
    const bool due = distance == 0 ? tally.add_literal(literal_or_length & 0xFF)
                                   : tally.add_match(distance, literal_or_length);
    tally.write_back();
    return due ? ct_block_should_end(state, covered) : 0;
}

} // namespace zip::deflate
