#pragma once
// Pieces of the matcher shared by the two match loops.
#include "zip/deflate/deflate_internal.h"

namespace zip::deflate {

bool level_is_valid(int level);

// Inserts position `p` into its hash chain and returns the previous position with the same hash
// (0 for none). The hash rolls by one byte, so positions must be inserted in order.
inline std::uint32_t insert_position(MatchWindow& w, std::uint32_t p) {
    w.hash = ((w.hash << 5) ^ w.window[p + 2]) & kHashMask;
    const std::uint32_t candidate = w.chain_head[w.hash];
    w.chain_link[p] = static_cast<std::uint16_t>(candidate);
    w.chain_head[w.hash] = static_cast<std::uint16_t>(p);
    return candidate;
}

} // namespace zip::deflate
