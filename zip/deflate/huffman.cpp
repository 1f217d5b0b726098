// Huffman codes for one block: the tree from the symbol frequencies, lengths cut to the
// alphabet's limit, and the canonical codes from the lengths.
#include <algorithm>
#include <iterator>

#include "zip/deflate/trees_internal.h"

namespace zip::deflate {
namespace {

// The heap holds each node as one key: its frequency, then its depth, over its index. Frequencies
// are summed at the top of a tree, so a lighter node is taken first; on equal weight the
// shallower subtree goes first, which keeps the tree flatter; the index only names the node. One
// compare of two keys, the index bits set in the second, ranks them as the two fields would.
// A block's frequencies sum to at most 32,770, which bounds a tree's depth to 21: 5 bits.
constexpr std::uint32_t kNodeBits = 10; // 573 nodes
constexpr std::uint32_t kDepthBits = 5;
constexpr std::uint32_t kNodeMask = (1u << kNodeBits) - 1;
static_assert(kHeapSize <= (1 << kNodeBits), "a key's index bits hold every node");

std::uint32_t heap_key(std::uint32_t freq, std::uint32_t depth, std::uint32_t node) {
    return freq << (kNodeBits + kDepthBits) | depth << kNodeBits | node;
}

std::uint32_t node_of(std::uint32_t key) {
    return key & kNodeMask;
}

std::uint32_t depth_of(std::uint32_t key) {
    return (key >> kNodeBits) & ((1u << kDepthBits) - 1);
}

// a is taken before b, or ranks equal with it.
bool ranks_before(std::uint32_t a, std::uint32_t b) {
    return a <= (b | kNodeMask);
}

// Restores the heap below `k` (the heap starts at index 1 and holds `len` keys).
void sift_down(std::uint32_t* heap, int len, int k) {
    const std::uint32_t v = heap[k];
    int j = k << 1;
    while (j <= len) {
        if (j < len && ranks_before(heap[j + 1], heap[j])) {
            ++j;
        }
        if (ranks_before(v, heap[j])) {
            break;
        }
        heap[k] = heap[j];
        k = j;
        j <<= 1;
    }
    heap[k] = v;
}

} // namespace

void ct_make_tree(CompressorState* state, TreeDesc* desc) {
    BlockTally& tally = state->tally;
    TreeNode* tree = desc->tree;
    // The keys of the heap, from index 1; `tally.heap` collects the nodes as they leave it, from
    // the top end down, for ct_assign_lengths.
    std::uint32_t heap[kHeapSize];
    int heap_len = 0;
    int max_code = -1;
    tally.heap_max = kHeapSize;
    for (int n = 0; n < desc->codes; ++n) {
        if (tree[n].freq_code != 0) {
            heap[++heap_len] = heap_key(tree[n].freq_code, 0, static_cast<std::uint32_t>(n));
            max_code = n;
        } else {
            tree[n].parent_len = 0;
        }
    }
    // Every tree gets at least two codes, so every code sent is at least one bit long.
    while (heap_len < 2) {
        const int node = max_code < 2 ? ++max_code : 0;
        heap[++heap_len] = heap_key(1, 0, static_cast<std::uint32_t>(node));
        tree[node].freq_code = 1;
        tally.dyn_bits--;
        if (desc->fixed != nullptr) {
            tally.fixed_bits -= desc->fixed[node].parent_len;
        }
    }
    desc->max_code = max_code;

    for (int n = heap_len / 2; n >= 1; --n) {
        sift_down(heap, heap_len, n);
    }

    std::uint32_t node = static_cast<std::uint32_t>(desc->codes);
    do {
        const std::uint32_t first = heap[1];
        heap[1] = heap[heap_len--];
        sift_down(heap, heap_len, 1);
        const std::uint32_t second = heap[1];
        tally.heap[--tally.heap_max] = static_cast<std::int32_t>(node_of(first));
        tally.heap[--tally.heap_max] = static_cast<std::int32_t>(node_of(second));
        const std::uint32_t freq = static_cast<std::uint16_t>(tree[node_of(first)].freq_code +
                                                              tree[node_of(second)].freq_code);
        tree[node].freq_code = static_cast<std::uint16_t>(freq);
        const std::uint32_t depth = std::max(depth_of(first), depth_of(second)) + 1;
        tree[node_of(first)].parent_len = tree[node_of(second)].parent_len =
            static_cast<std::uint16_t>(node);
        heap[1] = heap_key(freq, depth, node);
        ++node;
        sift_down(heap, heap_len, 1);
    } while (heap_len >= 2);
    tally.heap[--tally.heap_max] = static_cast<std::int32_t>(node_of(heap[1]));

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
