// The block-end rule, for the entry's own loops and the threaded block writer alike.
#include "zip/deflate/block_cutter.h"

#include "zip/deflate/code_tables.h"
#include "zip/deflate/trees_internal.h"

namespace zip::deflate {

// A block ends when its buffer is full, or at a multiple of 4,096 symbols (above level 2) when
// its symbols are mostly literals and a rough estimate of its compressed size is below half the
// input it covers: the codes are then worth rebuilding for what follows.
bool block_should_end(int level, std::uint32_t symbols, std::uint32_t matches,
                      std::uint32_t distance_bits, std::int64_t covered) {
    if (level > 2 && (symbols & 0xFFF) == 0) {
        const std::uint32_t estimate = (symbols * 8 + distance_bits) >> 3;
        if (matches < symbols / 2 && estimate < covered / 2) {
            return true;
        }
    }
    return symbols >= kMaxBlockSymbols;
}

int ct_block_should_end(const CompressorState* state, std::int64_t covered) {
    const BlockTally& tally = state->tally;
    std::uint32_t distance_bits = 0;
    for (int code = 0; code < kDistanceCodes; ++code) {
        distance_bits += tally.dist_tree[code].freq_code * (5u + kDistanceExtraBits[code]);
    }
    return block_should_end(state->level, tally.sym_count, tally.dist_count, distance_bits, covered)
               ? 1
               : 0;
}

} // namespace zip::deflate
