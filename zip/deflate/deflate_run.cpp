// The two match loops: lazy evaluation (levels 4 to 8) and greedy matching (levels 1 to 3).
#include <algorithm>
#include <cstring>
#include <iterator>

#include "zip/deflate/block_cutter.h"
#include "zip/deflate/matcher_internal.h"
#include "zip/deflate/parse_record.h"
#include "zip/deflate/trees_internal.h"

namespace zip::deflate {
namespace {

// The entry's own loops cut blocks over the window.
using WindowCutter = BlockCutter<WindowOutput>;

// Reads more input when the lookahead is short. A candidate the loop holds across it moves with
// the tables when the entry moves to the window's start; a slide leaves it as it is.
std::uint32_t feed_window_holding(CompressorState* state, std::uint32_t candidate) {
    const std::uint32_t origin = state->win.origin;
    feed_window(state);
    if (state->win.origin == origin) {
        return candidate;
    }
    return candidate > origin ? candidate - origin : 0;
}

// The lazy loop's place in the input, kept in locals rather than in the state: the tally's byte
// stores may alias anything, so a value kept in the state would be reloaded after every one.
struct Cursor {
    std::uint32_t pos;
    std::uint32_t lookahead;
    std::uint32_t hash; // of the bytes at pos - 1 and pos (the first two of pos + 1's three)
};

// Inserts `pos` into the chains with the cursor's hash; returns the previous position with the
// same hash.
template <bool kIndexed> std::uint32_t insert_at(MatchWindow& w, Cursor& at) {
    return insert_next<kIndexed>(w, at.hash, at.pos, at.lookahead >= kLongMatch);
}

// All ones when `condition` holds, else 0.
inline std::uint32_t mask_if(bool condition) {
    return 0u - static_cast<std::uint32_t>(condition);
}

// A stretch of positions that the lazy loop would only insert and tally as literals: the position
// before is a literal still to be tallied, and the search from this one finds no three bytes in
// common with any candidate it reaches (as in random data or much of a binary). For entries that
// keep the second index; the loop's registers are its own. `tally`, written back, is copied.
template <typename Tally> class LiteralStretch {
public:
    LiteralStretch(CompressorState* state, const Cursor& at, const Tally& tally,
                   WindowCutter& cutter)
        : state_(state), window_(state->win.window), origin_(state->win.origin),
          budget_(state->win.chain_limit), literals_(tally), cutter_(cutter) {
        // The hashes of the next kAhead positions, computed early: see take().
        std::uint32_t hash = at.hash;
        for (std::uint32_t k = 0; k < kAhead; ++k) {
            const std::uint32_t p = at.pos + k;
            hash = roll_hash(hash, window_[p + 2]);
            hashes_[p % kAhead] = static_cast<std::uint16_t>(hash);
            long_hashes_[p % kAhead] = static_cast<std::uint16_t>(long_hash(window_ + p));
        }
        ahead_hash_ = hash;
    }

    // Takes positions from `at` on, up to the first whose search finds a match (not inserted) or
    // until the lookahead is down to kMinLookahead, where the loop reads more input.
    Cursor take(Cursor at) {
        std::uint32_t end = at.pos + at.lookahead - kMinLookahead;
        if constexpr (Tally::kRecords) {
            end = literals_.last_position_before_stop(at.pos, end);
        }
        std::uint32_t pos = at.pos;
        std::uint32_t hash = at.hash;
        for (; pos < end; ++pos) {
            // Without matches the loop mostly waits for the first candidate's bytes and links and
            // for the second index's head, read at random places of tables larger than the
            // first-level cache. Their addresses are known a few positions early (the head of a
            // later position rarely changes before it is reached, and a wrong guess costs only
            // the fetch), so they are fetched then, and the hashes kept till they are needed.
            const std::uint32_t ahead = pos + kAhead;
            ahead_hash_ = roll_hash(ahead_hash_, window_[ahead + 2]);
            const std::uint32_t ahead_long_hash = long_hash(window_ + ahead);
            const std::uint32_t ahead_candidate = state_->win.chain_head[ahead_hash_];
            __builtin_prefetch(window_ + ahead_candidate);
            __builtin_prefetch(&state_->win.chain_prev[ahead_candidate & kLinkMask]);
            __builtin_prefetch(state_->win.long_head[ahead_long_hash]);
            const std::uint32_t slot = pos % kAhead; // ahead's slot too
            const std::uint32_t next_hash = hashes_[slot];
            const std::uint32_t next_long_hash = long_hashes_[slot];
            hashes_[slot] = static_cast<std::uint16_t>(ahead_hash_);
            long_hashes_[slot] = static_cast<std::uint16_t>(ahead_long_hash);
            if (chain_holds_match(pos, state_->win.chain_head[next_hash])) {
                break;
            }
            if constexpr (Tally::kRecords) {
                if (literals_.watches(pos)) {
                    literals_.loop_top(pos, kMinMatch - 1, true);
                }
            }
            hash = next_hash;
            insert_one_hop(state_->win, pos, hash);
            index_position(state_->win, pos, hash, next_long_hash);
            if (literals_.add_literal(window_[pos - 1]) && cutter_.ends_at(pos)) {
                cutter_.cut(pos, false, literals_);
            }
        }
        literals_.write_back();
        return {pos, at.lookahead - (pos - at.pos), hash};
    }

private:
    static constexpr std::uint32_t kAhead = 8;

    // True when a search from `pos`, with no match yet (a best of two bytes), would find at least
    // three bytes in common with a candidate it reaches, `candidate` being the head of pos's
    // chain: the walk of find_match up to its first three-byte match. Where matches are rare, as
    // in random data, whether the walk reaches the first, second and third candidate is a coin
    // toss at every position, and each wrong guess of a branch on it cost about as much as the
    // rest of the position's work; so those three are tested with masks instead of branches (a
    // candidate the walk does not reach stands as 0 and its test is masked out), and only a
    // longer chain is walked. The lazy levels' budgets are at least 16, so all three are within
    // it. Every candidate has pos's hash, and the hash with two bytes gives the third, so two
    // bytes in common are three.
    bool chain_holds_match(std::uint32_t pos, std::uint32_t candidate) const {
        const std::uint16_t scan = load16_at(window_ + pos);
        const std::uint32_t limit = reach_limit(origin_, pos);
        auto same = [&](std::uint32_t c) { return mask_if(load16_at(window_ + c) == scan); };
        // The first candidate may lie right at the limit: it is reached, as in find_match.
        const std::uint32_t reach0 =
            mask_if(candidate > origin_) & mask_if(pos - candidate <= kMaxDistance);
        const std::uint32_t c0 = candidate & reach0;
        const std::uint32_t hop1 = state_->win.chain_prev[c0 & kLinkMask];
        const std::uint32_t reach1 = reach0 & mask_if(hop1 > limit);
        const std::uint32_t c1 = hop1 & reach1;
        const std::uint32_t hop2 = state_->win.chain_prev[c1 & kLinkMask];
        const std::uint32_t reach2 = reach1 & mask_if(hop2 > limit);
        const std::uint32_t c2 = hop2 & reach2;
        if (((same(c0) & reach0) | (same(c1) & reach1) | (same(c2) & reach2)) != 0) {
            return true;
        }
        if (reach2 == 0) {
            return false;
        }
        std::uint32_t chain = budget_ - 2; // the budget left, counting c2
        std::uint32_t c = c2;
        for (;;) {
            c = state_->win.chain_prev[c & kLinkMask];
            if (c <= limit || --chain == 0) {
                return false;
            }
            if (same(c) != 0) {
                return true;
            }
        }
    }

    // The tables are reached through the state, so that they share one base register.
    CompressorState* const state_;
    const std::uint8_t* const window_;
    const std::uint32_t origin_;
    const std::uint32_t budget_;
    Tally literals_;
    WindowCutter& cutter_;
    std::uint32_t ahead_hash_ = 0; // of the position kAhead - 1 ahead
    std::uint16_t hashes_[kAhead];
    std::uint16_t long_hashes_[kAhead];
};

// Takes positions in bulk while the lazy loop would only insert them and tally their literals
// (see LiteralStretch); the loop's tally is written back and taken again around it.
template <typename Tally>
[[gnu::noinline]] Cursor take_literals(CompressorState* state, Cursor at, Tally& tally,
                                       WindowCutter& cutter) {
    if (at.lookahead <= kMinLookahead) {
        return at;
    }
    tally.write_back();
    LiteralStretch<Tally> stretch(state, at, tally, cutter);
    const Cursor after = stretch.take(at);
    tally.reload();
    return after;
}

// Lazy evaluation: a match found at one position is taken only if the search from the next one
// finds no longer match. One loop for each kind of entry, so that the choice between the
// four-hop chain and the second index is made once, not at every position.
//
// The loop's state between two positions is `at`, the match held for the lazy step (match_len,
// match_pos) and the pending literal; with every earlier position in the tables, the parse from a
// position depends on nothing else. Where no match is held that is the position and the pending
// flag alone, which is what lets a parse started later in the input be joined to this one (see
// ParseTally). `Tally` is SymbolTally for an entry's own parse, which ends blocks as it goes, or a
// ParseTally, which records the symbols and the states of a stretch of the input.
template <bool kIndexed, typename Tally>
std::uint32_t deflate_lazy(CompressorState* state, Tally& tally, bool literal_pending) {
    MatchWindow& w = state->win;
    const std::uint8_t* const window = w.window;
    const std::uint32_t lazy_limit = w.lazy_limit;
    Cursor at{w.pos, w.lookahead, w.hash};
    std::uint32_t match_pos = w.match_pos;
    std::uint32_t accept_len = static_cast<std::uint32_t>(w.accept_len);
    std::uint32_t candidate = 0;
    std::uint32_t match_len = kMinMatch - 1;
    std::uint32_t prev_len = kMinMatch - 1;
    std::uint32_t prev_match = 0;
    // Literals tallied since the last match. The stretch's setup costs more than it saves on
    // the few literals between the matches of text, so only a longer run of them leads there.
    constexpr std::uint32_t kStretchAfter = 16;
    std::uint32_t literal_run = 0;
    WindowOutput output{window};
    WindowCutter cutter(state, output, at.pos);

    while (at.lookahead != 0) {
        if constexpr (kIndexed) {
            if (literal_run >= kStretchAfter && literal_pending && match_len < kMinMatch) {
                at = take_literals(state, at, tally, cutter);
            }
        }
        if constexpr (Tally::kRecords) {
            if (tally.watches(at.pos)) {
                if (tally.stops_at(at.pos)) {
                    break;
                }
                tally.loop_top(at.pos, match_len, literal_pending);
            }
        }
        if (at.lookahead >= kMinMatch) {
            candidate = insert_at<kIndexed>(w, at);
        }
        prev_len = match_len;
        prev_match = match_pos;
        match_len = kMinMatch - 1;

        if (candidate > w.origin && prev_len < lazy_limit && at.pos - candidate <= kMaxDistance) {
            // The result never counts bytes past the input, so stale window contents cannot
            // change it.
            accept_len = std::min(accept_len, at.lookahead);
            match_len = find_match<kIndexed>(state, at.pos, candidate,
                                             search_limits(w, at.pos, prev_len, accept_len),
                                             at.lookahead, match_pos);
            match_len = std::min(match_len, at.lookahead);
            // A three-byte match far back costs about as much as three literals.
            if (match_len == kMinMatch && at.pos - match_pos > kFarThreeByteDistance) {
                match_len = kMinMatch - 1;
            }
        }

        if (prev_len >= kMinMatch && match_len <= prev_len) {
            const std::uint32_t last_insertable = at.pos + at.lookahead - kMinMatch;
            const std::uint32_t input_end = at.pos + at.lookahead;
            const std::uint32_t last_indexed = input_end >= kLongMatch ? input_end - kLongMatch : 0;
            const bool flush = tally.add_match(at.pos - 1 - prev_match, prev_len - kMinMatch) &&
                               cutter.ends_at(at.pos);
            at.lookahead -= prev_len - 1;
            // The match's positions after its first are inserted, up to the last one that
            // still has three bytes of input.
            const std::uint32_t last = std::min(at.pos + prev_len - 2, last_insertable);
            candidate = insert_run<kIndexed>(w, at.hash, at.pos + 1, last, last_indexed, candidate);
            at.pos += prev_len - 1;
            literal_pending = false;
            literal_run = 0;
            match_len = kMinMatch - 1;
            if (flush) {
                cutter.cut(at.pos, false, tally);
            }
        } else if (literal_pending) {
            if (tally.add_literal(window[at.pos - 1]) && cutter.ends_at(at.pos)) {
                cutter.cut(at.pos, false, tally);
            }
            ++literal_run;
            ++at.pos;
            --at.lookahead;
        } else {
            literal_pending = true;
            ++at.pos;
            --at.lookahead;
        }

        if (needs_input(at.lookahead)) {
            w.pos = at.pos;
            w.lookahead = at.lookahead;
            w.match_pos = match_pos;
            const std::uint32_t before = at.pos;
            candidate = feed_window_holding(state, candidate);
            at.pos = w.pos;
            at.lookahead = w.lookahead;
            match_pos = w.match_pos;
            cutter.window_moved(before - at.pos);
            if constexpr (Tally::kRecords) {
                tally.window_moved(before - at.pos);
            }
        }
    }
    if constexpr (Tally::kRecords) {
        if (at.lookahead == 0 && literal_pending) {
            tally.add_literal(window[at.pos - 1]);
        }
        tally.finish(at.pos, at.lookahead == 0);
        return 0;
    }
    if (literal_pending) {
        tally.add_literal(window[at.pos - 1]);
    }
    tally.write_back();
    w.pos = at.pos;
    w.lookahead = at.lookahead;
    w.hash = at.hash;
    w.match_pos = match_pos;
    w.prev_len = prev_len;
    w.accept_len = static_cast<std::int32_t>(accept_len);
    return cutter.cut(at.pos, true, tally);
}

std::uint32_t deflate_greedy(CompressorState* state) {
    MatchWindow& w = state->win;
    std::uint32_t candidate = 0;
    std::uint32_t match_len = 0;
    w.prev_len = kMinMatch - 1;
    SymbolTally tally(state);
    WindowOutput output{w.window};
    WindowCutter cutter(state, output, w.pos);

    while (w.lookahead != 0) {
        if (w.lookahead >= kMinMatch) {
            candidate = insert_next<false>(w, w.hash, w.pos, false);
        }
        if (candidate > w.origin && w.pos - candidate <= kMaxDistance) {
            // The four-hop walk, over the chain that every greedy entry keeps.
            if (w.accept_len > static_cast<std::int32_t>(w.lookahead)) {
                w.accept_len = static_cast<std::int32_t>(w.lookahead);
            }
            const auto accept_len = static_cast<std::uint32_t>(w.accept_len);
            match_len = std::min(find_match<false>(state, w.pos, candidate,
                                                   search_limits(w, w.pos, w.prev_len, accept_len),
                                                   w.lookahead, w.match_pos),
                                 w.lookahead);
        }

        bool flush;
        if (match_len >= kMinMatch) {
            flush = tally.add_match(w.pos - w.match_pos, match_len - kMinMatch) &&
                    cutter.ends_at(w.pos);
            w.lookahead -= match_len;
            if (match_len <= w.lazy_limit && w.lookahead >= kMinMatch) {
                candidate =
                    insert_run<false>(w, w.hash, w.pos + 1, w.pos + match_len - 1, 0, candidate);
                w.pos += match_len;
            } else {
                // Long matches are skipped without indexing; the hash restarts after them.
                w.pos += match_len;
                w.hash = start_hash(w.window + w.pos);
            }
            match_len = 0;
        } else {
            flush = tally.add_literal(w.window[w.pos]) && cutter.ends_at(w.pos);
            --w.lookahead;
            ++w.pos;
        }
        if (flush) {
            cutter.cut(w.pos, false, tally);
        }
        if (needs_input(w.lookahead)) {
            const std::uint32_t before = w.pos;
            candidate = feed_window_holding(state, candidate);
            cutter.window_moved(before - w.pos);
        }
    }
    tally.write_back();
    return cutter.cut(w.pos, true, tally);
}

} // namespace

std::uint32_t deflate_run(CompressorState* state) {
    if (!level_is_valid(state->level)) {
        state->error = Error::bad_level;
        return 0;
    }
    if (state->level < kFirstLazyLevel) {
        return deflate_greedy(state);
    }
    SymbolTally tally(state);
    return state->win.indexed ? deflate_lazy<true>(state, tally, false)
                              : deflate_lazy<false>(state, tally, false);
}

void parse_stretch(CompressorState* state, int level, std::uint64_t start, bool literal_pending,
                   ParseRecord& record) {
    MatchWindow& w = state->win;
    // A stretch starts from empty tables at the window's start, as an entry too large to share
    // the window does, and has the second index as such an entry has.
    const std::uint64_t window_base = window_base_at(start);
    window_open_stretch(state, level);
    record.start = start;
    record.symbols_begin = literal_pending ? start - 1 : start;
    record.symbol_count = 0;
    record.sums = {};
    const auto first = static_cast<std::uint32_t>(start - window_base);
    if (!level_is_valid(level) || level < kFirstLazyLevel || !w.indexed || w.lookahead < first) {
        // Not a stretch of an entry that keeps the second index: nothing to record.
        state->error = Error::stretch_not_shared;
        record.end = start;
        return;
    }
    // The input before the stretch goes into the tables as the entry's own loop inserted it:
    // every position, each indexed while five bytes of input follow it.
    // Positions further back than a search reaches are left out: the serial loop's chains lead
    // to them only past the limit that ends every walk.
    const std::uint32_t input_end = w.pos + w.lookahead;
    const std::uint32_t reach = first > kHalfWindow ? first - kHalfWindow : 0;
    if (first != 0) {
        w.hash = start_hash(w.window + reach);
        insert_run<true>(w, w.hash, reach, first - 1, input_end - kLongMatch, 0);
    }
    w.pos = first;
    w.lookahead -= first;
    ParseTally tally(record, window_base);
    deflate_lazy<true>(state, tally, literal_pending);
}

} // namespace zip::deflate
