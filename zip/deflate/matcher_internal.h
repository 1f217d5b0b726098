#pragma once
// Pieces of the matcher shared by the two match loops.
#include <cstdint>
#include <cstring>

#include "zip/deflate/deflate_internal.h"

namespace zip::deflate {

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

// The three-byte hash rolls by one byte: the hash of the bytes at p - 2 and p - 1 with the byte
// at p taken in, which drops the oldest one by the shift and the mask. Positions are therefore
// inserted in order.
constexpr std::uint32_t roll_hash(std::uint32_t hash, std::uint8_t next) {
    return ((hash << 5) ^ next) & kHashMask;
}

// The hash of the first two bytes at `p`, from which the hash of p's three rolls.
inline std::uint32_t start_hash(const std::uint8_t* p) {
    return roll_hash(p[0], p[1]);
}

// Inserts position `p`, whose three-byte hash is `hash`, into its four-hop chain and returns the
// previous position with the same hash (0 for none).
inline std::uint32_t insert_four_hops(MatchWindow& w, std::uint32_t p, std::uint32_t hash) {
    const std::uint32_t candidate = w.chain_head[hash];
    link_position(w.chain_link, p, candidate);
    w.chain_head[hash] = static_cast<std::uint16_t>(p);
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
// links it on its one-hop chain and returns the previous position with the same hash (0 for
// none).
inline std::uint32_t insert_one_hop(MatchWindow& w, std::uint32_t p, std::uint32_t hash) {
    const std::uint16_t previous = w.chain_head[hash];
    w.chain_prev[p & kLinkMask] = previous;
    w.chain_head[hash] = static_cast<std::uint16_t>(p);
    return previous;
}

// insert_one_hop and, when `indexed`, the position ranked on its chain and added to the second
// index. Only positions with five bytes of input are indexed: the others are at the end of the
// input, after every search that uses the index (see search_indexed), and their hash would read
// past the window.
inline std::uint32_t insert_lazy(MatchWindow& w, std::uint32_t p, std::uint32_t hash,
                                 bool indexed) {
    const std::uint32_t previous = insert_one_hop(w, p, hash);
    if (indexed) {
        index_position(w, p, hash, long_hash(w.window + p));
    }
    return previous;
}

// Inserts position `p` with the hash rolled on in `hash`, as the entry's chains keep it (the
// four-hop chain, or the one-hop chain and the second index); returns the previous position with
// the same hash. `indexed`: p has five bytes of input (see insert_lazy).
template <bool kIndexed>
inline std::uint32_t insert_next(MatchWindow& w, std::uint32_t& hash, std::uint32_t p,
                                 bool indexed) {
    hash = roll_hash(hash, w.window[p + 2]);
    if constexpr (kIndexed) {
        return insert_lazy(w, p, hash, indexed);
    } else {
        return insert_four_hops(w, p, hash);
    }
}

// Inserts the positions `first` to `last` in order, as insert_next would one by one, with the
// rolling hash kept in a register; returns the candidate of the last one, or `candidate` when the
// range is empty. `last_indexed` + kLongMatch is the end of the input read so far.
template <bool kIndexed>
std::uint32_t insert_run(MatchWindow& w, std::uint32_t& hash, std::uint32_t first,
                         std::uint32_t last, std::uint32_t last_indexed, std::uint32_t candidate) {
    std::uint32_t h = hash;
    for (std::uint32_t p = first; p <= last; ++p) {
        candidate = insert_next<kIndexed>(w, h, p, p <= last_indexed);
    }
    hash = h;
    return candidate;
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

// Positions at or below this are out of reach of a search from `pos`: too far back, or at or
// before the entry's origin.
inline std::uint32_t reach_limit(std::uint32_t origin, std::uint32_t pos) {
    return pos > origin + kMaxDistance ? pos - kMaxDistance : origin;
}

// The limits of a search from `pos` by the level's row, `best` being the previous match's length.
inline SearchLimits search_limits(const MatchWindow& w, std::uint32_t pos, std::uint32_t best,
                                  std::uint32_t accept_len) {
    const std::uint32_t chain = best >= w.chain_cut_len ? w.chain_limit >> 2 : w.chain_limit;
    return {best, accept_len, chain, reach_limit(w.origin, pos)};
}

// The search window holds the input after `pos` up to the last byte a match can use.
inline bool search_fits_window(const MatchWindow& w, std::uint32_t pos) {
    return pos - w.origin <= kWindowSize - kMinLookahead;
}

// The best match of one search so far, and the test of a candidate against it that both walks
// make. A candidate can only win with a longer match than the best, so of equal matches the
// nearest wins; the quick rejection compares the two bytes that would end a longer match and the
// first two as one 16-bit word each, and a candidate can only win if it matches both.
class BestMatch {
public:
    BestMatch(const std::uint8_t* window, std::uint32_t pos, std::uint32_t best,
              std::uint32_t match_pos, std::uint32_t accept_len)
        : window_(window), scan_(window + pos), scan_start_(load16_at(scan_)),
          scan_end_(load16_at(scan_ + best - 1)), match_end_(window + best - 1), best_(best),
          match_pos_(match_pos), accept_len_(accept_len) {}

    std::uint32_t best() const { return best_; }
    std::uint32_t match_pos() const { return match_pos_; }
    // The best match is long enough to end the search.
    bool accepted() const { return best_ >= accept_len_; }
    const std::uint8_t* scan() const { return scan_; }

    enum class Verdict { rejected, longer, accepted };

    // Tests candidate `c`: `longer` when its match is longer than the best so far and so became
    // it, `accepted` when it is also long enough to end the search.
    Verdict test(std::uint32_t c) {
        if (!may_improve(c)) {
            return Verdict::rejected;
        }
        const std::uint32_t len = match_length(scan_, window_ + c);
        if (len <= best_) {
            return Verdict::rejected;
        }
        match_pos_ = c;
        best_ = len;
        if (len >= accept_len_) {
            return Verdict::accepted;
        }
        scan_end_ = load16_at(scan_ + best_ - 1);
        match_end_ = window_ + best_ - 1;
        return Verdict::longer;
    }

    // The bytes of `c` that end a longer match than the best so far are the scan's.
    bool may_end_longer(std::uint32_t c) const { return load16_at(match_end_ + c) == scan_end_; }

private:
    bool may_improve(std::uint32_t c) const {
        return may_end_longer(c) && load16_at(window_ + c) == scan_start_;
    }

    const std::uint8_t* const window_;
    const std::uint8_t* const scan_;
    const std::uint16_t scan_start_;
    std::uint16_t scan_end_;
    const std::uint8_t* match_end_; // + candidate: the bytes to test first
    std::uint32_t best_;
    std::uint32_t match_pos_;
    const std::uint32_t accept_len_;
};

// The search over the four-hop chain, for the greedy levels and the entries without the second
// index. Returns the best length, and sets `match_pos` where that match starts when it beats
// `limits.best`.
std::uint32_t search_four_hops(const std::uint8_t* window, const std::uint16_t (*links)[kChainHops],
                               std::uint32_t pos, std::uint32_t candidate, SearchLimits limits,
                               std::uint32_t& match_pos);

// The search of an entry that keeps the second index, `lookahead` bytes of input after `pos`;
// returns as search_four_hops does.
std::uint32_t search_indexed(const MatchWindow& w, std::uint32_t pos, std::uint32_t candidate,
                             const SearchLimits& limits, std::uint32_t lookahead,
                             std::uint32_t& match_pos);

// The longest-match search from `pos`, `candidate` being the head of its chain, over the chains
// the entry keeps; returns as search_four_hops does. A search that could read past the window, or
// a candidate that is not before `pos`, would break the compressor's own rules: it is given up
// and the error recorded.
template <bool kIndexed>
inline std::uint32_t find_match(CompressorState* state, std::uint32_t pos, std::uint32_t candidate,
                                const SearchLimits& limits, std::uint32_t lookahead,
                                std::uint32_t& match_pos) {
    if (!search_fits_window(state->win, pos)) {
        state->error = Error::insufficient_lookahead;
        return limits.best;
    }
    if (candidate >= pos) {
        state->error = Error::link_to_future;
        return limits.best;
    }
    if constexpr (kIndexed) {
        return search_indexed(state->win, pos, candidate, limits, lookahead, match_pos);
    } else {
        return search_four_hops(state->win.window, state->win.chain_link, pos, candidate, limits,
                                match_pos);
    }
}

} // namespace zip::deflate
