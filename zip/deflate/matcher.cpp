// The longest-match search over the hash chains the window keeps.
#include "zip/deflate/matcher_internal.h"

namespace zip::deflate {
// Every link points to an earlier position than its own (a position is linked to the head that
// was there before it), so the walk only descends and one compare with the limit ends it. Kept out
// of the match loops, so that the walk has the registers to itself.
std::uint32_t search_four_hops(const std::uint8_t* window, const std::uint16_t (*links)[kChainHops],
                               std::uint32_t pos, std::uint32_t candidate, SearchLimits limits,
                               std::uint32_t& match_pos) {
    BestMatch m(window, pos, limits.best, match_pos, limits.accept_len);
    const std::uint32_t limit = limits.limit;
    // Tests one candidate; true when its match is long enough to end the search.
    auto accepts = [&](std::uint32_t c) { return m.test(c) == BestMatch::Verdict::accepted; };
    // Tests a hop of the chain; true when the walk ends there: at the limit, or accepted.
    auto ends_at = [&](std::uint32_t c) { return c <= limit || accepts(c); };
    // The budget counts the candidates tested, the first one included. While four or more hops
    // are left, the hops of a link are taken without counting each.
    std::uint32_t left = limits.chain - 1;
    std::uint32_t c = candidate;
    if (!accepts(c)) {
        for (; left >= kChainHops; left -= kChainHops) {
            const ChainHops hops = load_hops(links[c & kLinkMask]);
            c = hops.far >> 16;
            if (ends_at(hops.near & 0xFFFF) || ends_at(hops.near >> 16) ||
                ends_at(hops.far & 0xFFFF) || ends_at(c)) {
                match_pos = m.match_pos();
                return m.best();
            }
        }
        if (left != 0) {
            const ChainHops hops = load_hops(links[c & kLinkMask]);
            const std::uint32_t last[kChainHops - 1] = {hops.near & 0xFFFF, hops.near >> 16,
                                                        hops.far & 0xFFFF};
            for (std::uint32_t k = 0; k < left && !ends_at(last[k]); ++k) {
            }
        }
    }
    match_pos = m.match_pos();
    return m.best();
}

namespace {

// One search of an entry that keeps the second index: down its one-hop chain until the best
// match is four bytes long, then through the second index. Candidates are tested as in
// search_four_hops (see BestMatch).
class ChainWalk {
public:
    static constexpr std::uint32_t kBudgetCheckInterval = 16;

    ChainWalk(const MatchWindow& w, std::uint32_t pos, const SearchLimits& limits,
              std::uint32_t match_pos, std::uint32_t leave_len)
        : window_(w.window), best_(w.window, pos, limits.best, match_pos, limits.accept_len),
          leave_len_(leave_len), limit_(limits.limit), chain_(limits.chain) {}

    std::uint32_t best() const { return best_.best(); }
    std::uint32_t match_pos() const { return best_.match_pos(); }
    bool accepted() const { return best_.accepted(); }

    // The walk over the one-hop chain of an entry that keeps the second index: it stops once the
    // best match reaches `leave_len`, which is mostly at its first candidates.
    void walk_lazy(const MatchWindow& w, std::uint32_t c) {
        if (accepts(c) || best_.best() >= leave_len_) {
            return;
        }
        for (;;) {
            c = w.chain_prev[c & kLinkMask];
            if (!next(c) || accepts(c)) {
                return;
            }
        }
    }

    // Takes the search on through the second index, once the best match is at least
    // kLongMatch - 1 bytes long: every candidate that can still win shares the scan's first
    // kLongMatch bytes and so lies on the scan's five-byte chain, in the same descending order.
    // The walk would reach a candidate of the three-byte chain only within its budget, counted
    // from `first`, the head of that chain; a candidate that shares the scan's first three bytes
    // is on that chain, and the difference of the two ranks is its place on it. Candidates the
    // three-byte walk already tested are tested again, which cannot change the best match.
    void walk_long(const MatchWindow& w, std::uint32_t pos, std::uint32_t first,
                   std::uint32_t budget) {
        leave_len_ = kMaxMatch + 1;
        const std::uint32_t scan4 = load32(best_.scan());
        budget_ = budget;
        first_rank_ = w.chain_rank[first & kLinkMask];
        until_check_ = kBudgetCheckInterval;
        std::uint32_t from = pos;
        for (;;) {
            const ChainHops hops = load_hops(w.long_link[from & kLinkMask]);
            const std::uint32_t hop1 = hops.near & 0xFFFF;
            if (hop1 <= limit_ || ends_long_walk(w, hop1, scan4)) {
                return;
            }
            const std::uint32_t hop2 = hops.near >> 16;
            if (hop2 <= limit_ || ends_long_walk(w, hop2, scan4)) {
                return;
            }
            const std::uint32_t hop3 = hops.far & 0xFFFF;
            if (hop3 <= limit_ || ends_long_walk(w, hop3, scan4)) {
                return;
            }
            from = hops.far >> 16;
            if (from <= limit_ || ends_long_walk(w, from, scan4)) {
                return;
            }
        }
    }

private:
    // Tests one candidate; true when the walk is to stop: its match is long enough to end the
    // search, or to leave this walk.
    bool accepts(std::uint32_t c) {
        const BestMatch::Verdict verdict = best_.test(c);
        return verdict == BestMatch::Verdict::accepted ||
               (verdict == BestMatch::Verdict::longer && best_.best() >= leave_len_);
    }

    // True when `c`, which shares the scan's first three bytes, lies past the budget.
    bool beyond_budget(const MatchWindow& w, std::uint32_t c) const {
        return static_cast<std::uint16_t>(first_rank_ - w.chain_rank[c & kLinkMask]) >= budget_;
    }

    // Tests one candidate of the five-byte chain; true when the walk is to stop. Only a candidate
    // that may win needs its place checked, but a walk past the budget would go on to the limit
    // for nothing, so every so often a candidate is checked anyway.
    bool ends_long_walk(const MatchWindow& w, std::uint32_t c, std::uint32_t scan4) {
        if (best_.may_end_longer(c) && load32(window_ + c) == scan4) {
            return beyond_budget(w, c) || accepts(c);
        }
        if (--until_check_ != 0) {
            return false;
        }
        until_check_ = kBudgetCheckInterval;
        // Low three bytes: the targets are little-endian.
        return ((load32(window_ + c) ^ scan4) & 0xFFFFFF) == 0 && beyond_budget(w, c);
    }

    // Takes the next hop: false when the chain or its budget ends before it.
    bool next(std::uint32_t c) { return c > limit_ && --chain_ != 0; }

    const std::uint8_t* const window_;
    BestMatch best_;
    std::uint32_t leave_len_;
    const std::uint32_t limit_;
    std::uint32_t chain_; // the walk's budget left, counting the candidate it holds
    // The five-byte walk: its budget in nodes of the three-byte chain, the rank of that chain's
    // head and the candidates left until the next check of the budget.
    std::uint32_t budget_ = 0;
    std::uint16_t first_rank_ = 0;
    std::uint32_t until_check_ = 0;
};

} // namespace

std::uint32_t search_indexed(const MatchWindow& w, std::uint32_t pos, std::uint32_t candidate,
                             const SearchLimits& limits, std::uint32_t lookahead,
                             std::uint32_t& match_pos) {
    // An entry that keeps the second index inserts every position (so every candidate that
    // shares the scan's first bytes is on its chains), and a full lookahead guarantees that every
    // position before this one was indexed.
    const std::uint32_t leave_len = needs_input(lookahead) ? kMaxMatch + 1 : kLongMatch - 1;
    ChainWalk walk(w, pos, limits, match_pos, leave_len);
    // The first candidate is tested even when the best match is long enough to leave at once: it
    // may lie right at the limit, where the second index would not reach it.
    walk.walk_lazy(w, candidate);
    if (walk.best() >= leave_len && !walk.accepted()) {
        walk.walk_long(w, pos, candidate, limits.chain);
    }
    match_pos = walk.match_pos();
    return walk.best();
}

} // namespace zip::deflate
