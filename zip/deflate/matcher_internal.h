#pragma once
// Pieces of the matcher shared by the two match loops.
#include <cstring>

#include "zip/deflate/deflate_internal.h"

namespace zip::deflate {

bool level_is_valid(int level);

// A position's hops as the walk reads them, two 32-bit words so that the 32-bit build takes
// them apart without 64-bit shifts: hops 1 and 2 in `near`, 3 and 4 in `far`, the nearer hop in
// the low half (the targets are little-endian).
struct ChainHops {
    std::uint32_t near;
    std::uint32_t far;
};
static_assert(kChainHops == 4, "the walk and the insertion take four hops of 16 bits");

inline ChainHops load_hops(const std::uint16_t (&entry)[kChainHops]) {
    ChainHops hops;
    std::memcpy(&hops.near, &entry[0], sizeof hops.near);
    std::memcpy(&hops.far, &entry[2], sizeof hops.far);
    return hops;
}

// Links `p` to `previous`, the last position inserted with its hash: p's hops are `previous`
// and the first three hops of `previous`, one shift of the entry as a whole (shld and shl in a
// 32-bit build).
inline void link_position(std::uint16_t (*links)[kChainHops], std::uint32_t p,
                          std::uint32_t previous) {
    std::uint64_t hops;
    std::memcpy(&hops, links[previous & kLinkMask], sizeof hops);
    hops = hops << 16 | previous;
    std::memcpy(links[p & kLinkMask], &hops, sizeof hops);
}

// Inserts position `p` into its four-hop hash chain and returns the previous position with the same
// hash (0 for none). The hash rolls by one byte, so positions must be inserted in order.
inline std::uint32_t insert_position(MatchWindow& w, std::uint32_t p) {
    w.hash = ((w.hash << 5) ^ w.window[p + 2]) & kHashMask;
    const std::uint32_t candidate = w.chain_head[w.hash];
    link_position(w.chain_link, p, candidate);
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
    std::uint16_t(*const links)[kChainHops] = w.chain_link;
    std::uint32_t hash = w.hash;
    for (std::uint32_t p = first; p <= last; ++p) {
        hash = ((hash << 5) ^ window[p + 2]) & kHashMask;
        candidate = head[hash];
        link_position(links, p, candidate);
        head[hash] = static_cast<std::uint16_t>(p);
    }
    w.hash = hash;
    return candidate;
}

inline std::uint16_t load16_at(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Hash of the kLongMatch bytes at `p`, kLongHashBits wide; 32-bit products only, for the 32-bit
// build.
inline std::uint32_t long_hash(const std::uint8_t* p) {
    return (load32(p) * 2654435761u + p[4] * 2246822519u) >> (32 - kLongHashBits);
}

// Inserts position `p`, whose three-byte hash is `hash`, in an entry that keeps the second index:
// links it on its chain and, when `indexed`, ranks it there and adds it to the second index.
// Returns the previous position with the same hash (0 for none). Only positions with five bytes of
// input are indexed: the others are at the end of the input, after every search that uses the index
// (see find_match), and their hash would read past the window.
inline std::uint32_t insert_lazy(MatchWindow& w, std::uint32_t p, std::uint32_t hash,
                                 bool indexed) {
    const std::uint16_t previous = w.chain_head[hash];
    w.chain_prev[p & kLinkMask] = previous;
    w.chain_head[hash] = static_cast<std::uint16_t>(p);
    if (indexed) {
        w.chain_rank[p & kLinkMask] = ++w.chain_count[hash];
        const std::uint32_t long_hash_p = long_hash(w.window + p);
        std::uint64_t hops;
        std::memcpy(&hops, w.long_head[long_hash_p], sizeof hops);
        std::memcpy(w.long_link[p & kLinkMask], &hops, sizeof hops);
        hops = hops << 16 | p;
        std::memcpy(w.long_head[long_hash_p], &hops, sizeof hops);
    }
    return previous;
}

// insert_position for the lazy levels: an entry that keeps the second index has the one-hop
// chain, any other the four-hop chain of the greedy levels.
inline std::uint32_t insert_indexed(MatchWindow& w, std::uint32_t p) {
    if (!w.indexed) {
        return insert_position(w, p);
    }
    w.hash = ((w.hash << 5) ^ w.window[p + 2]) & kHashMask;
    return insert_lazy(w, p, w.hash, w.lookahead >= kLongMatch);
}

// insert_range for the lazy levels; `last_indexed` + kLongMatch is the end of the input read so
// far.
inline std::uint32_t insert_range_indexed(MatchWindow& w, std::uint32_t first, std::uint32_t last,
                                          std::uint32_t last_indexed, std::uint32_t candidate) {
    if (!w.indexed) {
        return insert_range(w, first, last, candidate);
    }
    const std::uint8_t* const window = w.window;
    std::uint32_t hash = w.hash;
    for (std::uint32_t p = first; p <= last; ++p) {
        hash = ((hash << 5) ^ window[p + 2]) & kHashMask;
        candidate = insert_lazy(w, p, hash, p <= last_indexed);
    }
    w.hash = hash;
    return candidate;
}

// All ones when `condition` holds, else 0.
inline std::uint32_t mask_if(bool condition) {
    return 0u - static_cast<std::uint32_t>(condition);
}

// True when a search from `pos` in an entry that keeps the second index, with no match yet (a best
// of two bytes), would find at least three bytes in common with a candidate it reaches, `candidate`
// being the head of pos's chain: the walk of find_match up to its first three-byte match. Where
// matches are rare, as in random data, whether the walk reaches the first, second and third
// candidate is a coin toss at every position, and each wrong guess of a branch on it cost about as
// much as the rest of the position's work; so those three are tested with masks instead of branches
// (a candidate the walk does not reach stands as 0 and its test is masked out), and only a longer
// chain is walked. The lazy levels' budgets are at least 16, so all three are within it.
inline bool chain_holds_match(const MatchWindow& w, std::uint32_t pos, std::uint32_t candidate) {
    const std::uint8_t* const window = w.window;
    // Low three bytes: the targets are little-endian.
    const std::uint32_t scan3 = load32(window + pos) & 0xFFFFFF;
    const std::uint32_t limit = pos > kMaxDistance ? pos - kMaxDistance : 0;
    auto same_three = [&](std::uint32_t c) {
        return mask_if((load32(window + c) & 0xFFFFFF) == scan3);
    };
    const std::uint32_t reach0 = mask_if(candidate != 0) & mask_if(pos - candidate <= kMaxDistance);
    const std::uint32_t c0 = candidate & reach0;
    const std::uint32_t hop1 = w.chain_prev[c0 & kLinkMask];
    const std::uint32_t reach1 = reach0 & mask_if(hop1 > limit);
    const std::uint32_t c1 = hop1 & reach1;
    const std::uint32_t hop2 = w.chain_prev[c1 & kLinkMask];
    const std::uint32_t reach2 = reach1 & mask_if(hop2 > limit);
    const std::uint32_t c2 = hop2 & reach2;
    if (((same_three(c0) & reach0) | (same_three(c1) & reach1) | (same_three(c2) & reach2)) != 0) {
        return true;
    }
    if (reach2 == 0) {
        return false;
    }
    std::uint32_t chain = w.chain_limit - 2; // the budget left, counting c2
    std::uint32_t c = c2;
    for (;;) {
        c = w.chain_prev[c & kLinkMask];
        if (c <= limit || --chain == 0) {
            return false;
        }
        if (same_three(c) != 0) {
            return true;
        }
    }
}

} // namespace zip::deflate
