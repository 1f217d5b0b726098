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

// Inserts the positions `first` to `last` in order, as insert_position would one by one, with
// the rolling hash kept in a register; returns the candidate of the last one, or `candidate`
// when the range is empty.
inline std::uint32_t insert_range(MatchWindow& w, std::uint32_t first, std::uint32_t last,
                                  std::uint32_t candidate) {
    const std::uint8_t* const window = w.window;
    std::uint16_t* const head = w.chain_head;
    std::uint16_t* const link = w.chain_link;
    std::uint32_t hash = w.hash;
    for (std::uint32_t p = first; p <= last; ++p) {
        hash = ((hash << 5) ^ window[p + 2]) & kHashMask;
        candidate = head[hash];
        link[p] = static_cast<std::uint16_t>(candidate);
        head[hash] = static_cast<std::uint16_t>(p);
    }
    w.hash = hash;
    return candidate;
}

} // namespace zip::deflate
