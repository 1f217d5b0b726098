#pragma once
// Pieces of the matcher shared by the two match loops.
#include <cstdint>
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

// Ranks position `p` on its three-byte chain, whose hash is `hash`, and adds it to the second
// index under `long_hash_p`, the hash of its first kLongMatch bytes.
inline void index_position(MatchWindow& w, std::uint32_t p, std::uint32_t hash,
                           std::uint32_t long_hash_p) {
    w.chain_rank[p & kLinkMask] = ++w.chain_count[hash];
    std::uint64_t hops;
    std::memcpy(&hops, w.long_head[long_hash_p], sizeof hops);
    std::memcpy(w.long_link[p & kLinkMask], &hops, sizeof hops);
    hops = hops << 16 | p;
    std::memcpy(w.long_head[long_hash_p], &hops, sizeof hops);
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
        index_position(w, p, hash, long_hash(w.window + p));
    }
    return previous;
}

// Equal leading bytes of two strings, a machine word at a time: 8 bytes on 64-bit targets, 4 on
// 32-bit ones, which have neither 64-bit registers nor a 64-bit count of trailing zeros.
using MatchWord = std::uintptr_t;

inline MatchWord load_word(const std::uint8_t* p) {
    MatchWord v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Number of equal leading bytes of two little-endian words that differ.
inline std::uint32_t equal_leading_bytes(MatchWord a, MatchWord b) {
    if constexpr (sizeof(MatchWord) == 8) {
        return static_cast<std::uint32_t>(__builtin_ctzll(a ^ b)) >> 3;
    } else {
        return static_cast<std::uint32_t>(__builtin_ctz(static_cast<unsigned>(a ^ b))) >> 3;
    }
}

// Length of the run that starts three bytes into both strings; the first three bytes are known
// to be equal. The result is capped at the longest match. The compares read up to a word less one
// past the last byte a match can use (the window has room for that).
inline std::uint32_t match_length(const std::uint8_t* scan, const std::uint8_t* match) {
    std::uint32_t len = 3;
    while (len < kMaxMatch) {
        const MatchWord a = load_word(scan + len);
        const MatchWord b = load_word(match + len);
        if (a != b) {
            len += equal_leading_bytes(a, b);
            break;
        }
        len += sizeof(MatchWord);
    }
    return len < kMaxMatch ? len : kMaxMatch;
}

// The limits of one search.
struct SearchLimits {
    std::uint32_t best;       // the length to beat: a candidate wins only with a longer match
    std::uint32_t accept_len; // a match this long ends the search
    std::uint32_t chain;      // candidates the walk may test, the first included
    std::uint32_t limit;      // positions at or below it are out of reach
};

// The search over the four-hop chain, for the greedy levels and the entries without the second
// index (matcher.cpp). Returns the best length, and sets `match_pos` where that match starts when
// it beats `limits.best`.
std::uint32_t search_four_hops(const std::uint8_t* window, const std::uint16_t (*links)[kChainHops],
                               std::uint32_t pos, std::uint32_t candidate, SearchLimits limits,
                               std::uint32_t& match_pos);

// Positions at or below this are out of reach of a search from `pos`: too far back, or at or
// before the entry's origin.
inline std::uint32_t reach_limit(const MatchWindow& w, std::uint32_t pos) {
    return pos > w.origin + kMaxDistance ? pos - kMaxDistance : w.origin;
}

// The limits of a search from `pos` by the level's row, `best` being the previous match's length.
inline SearchLimits search_limits(const MatchWindow& w, std::uint32_t pos, std::uint32_t best,
                                  std::uint32_t accept_len) {
    const std::uint32_t chain = best >= w.chain_cut_len ? w.chain_limit >> 2 : w.chain_limit;
    return {best, accept_len, chain, reach_limit(w, pos)};
}

// The search window holds the input after `pos` up to the last byte a match can use.
inline bool search_fits_window(const MatchWindow& w, std::uint32_t pos) {
    return pos - w.origin <= kWindowSize - kMinLookahead;
}

// find_match for an entry without the second index, its values passed in rather than read from
// the state.
inline std::uint32_t find_match_four_hops(CompressorState* state, std::uint32_t pos,
                                          std::uint32_t candidate, const SearchLimits& limits,
                                          std::uint32_t& match_pos) {
    if (!search_fits_window(state->win, pos)) {
        // A search from here could read past the window; give up on it instead.
        state->error = Error::insufficient_lookahead;
        return limits.best;
    }
    if (candidate >= pos) {
        state->error = Error::link_to_future;
        return limits.best;
    }
    return search_four_hops(state->win.window, state->win.chain_link, pos, candidate, limits,
                            match_pos);
}

} // namespace zip::deflate
