// The block-end rule, for the entry's own loops and the threaded block writer alike.
#include "zip/deflate/block_cutter.h"

#include "zip/deflate/code_tables.h"

namespace zip::deflate {

// A block ends when its buffer is full, or at a multiple of 4,096 symbols (above level 2) when
// its symbols are mostly literals and a rough estimate of its compressed size is below half the
// input it covers: the codes are then worth rebuilding for what follows.
int ct_block_should_end(const CompressorState* state, std::int64_t covered) {
    const BlockTally& tally = state->tally;
    if (state->level > 2 && (tally.sym_count & 0xFFF) == 0) {
        std::uint32_t estimate = tally.sym_count * 8;
        for (int code = 0; code < kDistanceCodes; ++code) {
            estimate += tally.dist_tree[code].freq_code * (5u + kDistanceExtraBits[code]);
        }
        estimate >>= 3;
        if (tally.dist_count < tally.sym_count / 2 && estimate < covered / 2) {
            return 1;
        }
    }
    return tally.sym_count >= kMaxBlockSymbols ? 1 : 0;
}

} // namespace zip::deflate
