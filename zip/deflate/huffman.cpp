// Huffman codes for one block: the tree from the symbol frequencies, lengths cut to the
// alphabet's limit, and the canonical codes from the lengths.
#include <algorithm>
#include <iterator>

#include "zip/deflate/trees_internal.h"

namespace zip::deflate {
namespace {

// Frequencies are summed at the top of a tree, so a lighter node is taken first; on equal
// weight the shallower subtree goes first, which keeps the tree flatter.
bool ranks_before(const TreeNode* tree, const std::uint8_t* depth, int a, int b) {
    return tree[a].freq_code < tree[b].freq_code ||
           (tree[a].freq_code == tree[b].freq_code && depth[a] <= depth[b]);
}

} // namespace

void ct_sift_down(CompressorState* state, const TreeNode* tree, int k) {
    BlockTally& tally = state->tally;
    const int v = tally.heap[k];
    int j = k << 1;
    while (j <= tally.heap_len) {
        if (j < tally.heap_len &&
            ranks_before(tree, tally.depth, tally.heap[j + 1], tally.heap[j])) {
            ++j;
        }
        if (ranks_before(tree, tally.depth, v, tally.heap[j])) {
            break;
        }
        tally.heap[k] = tally.heap[j];
        k = j;
        j <<= 1;
    }
    tally.heap[k] = v;
}

void ct_make_tree(CompressorState* state, TreeDesc* desc) {
    BlockTally& tally = state->tally;
    TreeNode* tree = desc->tree;
    int max_code = -1;
    tally.heap_len = 0;
    tally.heap_max = kHeapSize;
    for (int n = 0; n < desc->codes; ++n) {
        if (tree[n].freq_code != 0) {
            tally.heap[++tally.heap_len] = max_code = n;
            tally.depth[n] = 0;
        } else {
            tree[n].parent_len = 0;
        }
    }
    // Every tree gets at least two codes, so every code sent is at least one bit long.
    while (tally.heap_len < 2) {
        const int node = max_code < 2 ? ++max_code : 0;
        tally.heap[++tally.heap_len] = node;
        tree[node].freq_code = 1;
        tally.depth[node] = 0;
        tally.dyn_bits--;
        if (desc->fixed != nullptr) {
            tally.fixed_bits -= desc->fixed[node].parent_len;
        }
    }
    desc->max_code = max_code;

    for (int n = tally.heap_len / 2; n >= 1; --n) {
        ct_sift_down(state, tree, n);
    }

    int node = desc->codes;
    do {
        const int first = tally.heap[1];
        tally.heap[1] = tally.heap[tally.heap_len--];
        ct_sift_down(state, tree, 1);
        const int second = tally.heap[1];
        tally.heap[--tally.heap_max] = first;
        tally.heap[--tally.heap_max] = second;
        tree[node].freq_code =
            static_cast<std::uint16_t>(tree[first].freq_code + tree[second].freq_code);
        tally.depth[node] =
            static_cast<std::uint8_t>(std::max(tally.depth[first], tally.depth[second]) + 1);
        tree[first].parent_len = tree[second].parent_len = static_cast<std::uint16_t>(node);
        tally.heap[1] = node++;
        ct_sift_down(state, tree, 1);
    } while (tally.heap_len >= 2);
    tally.heap[--tally.heap_max] = tally.heap[1];

    ct_assign_lengths(state, desc);
    ct_assign_codes(state, tree, max_code);
}

void ct_assign_lengths(CompressorState* state, TreeDesc* desc) {
    BlockTally& tally = state->tally;
    TreeNode* tree = desc->tree;
    const int max_code = desc->max_code;
    const int max_length = desc->max_length;
    std::fill(std::begin(tally.count_by_len), std::end(tally.count_by_len), 0);

    tree[tally.heap[tally.heap_max]].parent_len = 0;
    int overflow = 0;
    for (int h = tally.heap_max + 1; h < kHeapSize; ++h) {
        const int n = tally.heap[h];
        int bits = tree[tree[n].parent_len].parent_len + 1;
        if (bits > max_length) {
            bits = max_length;
            ++overflow;
        }
        tree[n].parent_len = static_cast<std::uint16_t>(bits);
        if (n > max_code) {
            continue;
        }
        tally.count_by_len[bits]++;
        const int extra = n >= desc->first_extra ? desc->extra_bits[n - desc->first_extra] : 0;
        const std::uint32_t freq = tree[n].freq_code;
        tally.dyn_bits += freq * static_cast<std::uint32_t>(bits + extra);
        if (desc->fixed != nullptr) {
            tally.fixed_bits +=
                freq * static_cast<std::uint32_t>(desc->fixed[n].parent_len + extra);
        }
    }
    if (overflow == 0) {
        return;
    }

    // Move codes down from the deepest shorter length until the code fits the length limit.
    do {
        int bits = max_length - 1;
        while (tally.count_by_len[bits] == 0) {
            --bits;
        }
        tally.count_by_len[bits]--;
        tally.count_by_len[bits + 1] += 2;
        tally.count_by_len[max_length]--;
        overflow -= 2;
    } while (overflow > 0);

    // Hand the lengths out again, the longest to the nodes that left the heap first.
    int h = kHeapSize;
    for (int bits = max_length; bits != 0; --bits) {
        int n = tally.count_by_len[bits];
        while (n != 0) {
            const int m = tally.heap[--h];
            if (m > max_code) {
                continue;
            }
            const int old = tree[m].parent_len;
            if (old != bits) {
                tally.dyn_bits += static_cast<std::uint32_t>((bits - old) * tree[m].freq_code);
                tree[m].parent_len = static_cast<std::uint16_t>(bits);
            }
            --n;
        }
    }
}

void ct_assign_codes(CompressorState* state, TreeNode* tree, int max_code) {
    const std::uint16_t* count = state->tally.count_by_len;
    std::uint16_t next_code[kMaxCodeLength + 1] = {};
    std::uint16_t code = 0;
    for (int bits = 1; bits <= kMaxCodeLength; ++bits) {
        code = static_cast<std::uint16_t>((code + count[bits - 1]) << 1);
        next_code[bits] = code;
    }
    if (static_cast<std::uint16_t>(code + count[kMaxCodeLength] - 1) != 32767) {
        state->error = Error::incomplete_code;
    }
    for (int n = 0; n <= max_code; ++n) {
        const int len = tree[n].parent_len;
        if (len == 0) {
            continue;
        }
        tree[n].freq_code = static_cast<std::uint16_t>(reverse_low_bits(next_code[len]++, len));
    }
}

} // namespace zip::deflate
