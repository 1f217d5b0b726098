// The two match loops: lazy evaluation (levels 4 to 8) and greedy matching (levels 1 to 3).
#include <algorithm>

#include "zip/deflate/matcher_internal.h"
#include "zip/deflate/trees_internal.h"

namespace zip::deflate {
namespace {

// The block's input can be stored only while its start is still in the window.
const std::uint8_t* block_start(const MatchWindow& w) {
    return w.block_begin >= 0 ? w.window + w.block_begin : nullptr;
}

std::uint32_t block_length(const MatchWindow& w) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(w.pos) - w.block_begin);
}

void end_block(CompressorState* state) {
    MatchWindow& w = state->win;
    ct_end_block(state, block_start(w), block_length(w), false);
    w.block_begin = static_cast<std::int32_t>(w.pos);
}

std::uint32_t end_last_block(CompressorState* state) {
    const MatchWindow& w = state->win;
    return ct_end_block(state, block_start(w), block_length(w), true);
}

// Searches from `candidate` when it is close enough; the result never counts bytes past the
// input, so stale window contents cannot change it.
std::uint32_t search(CompressorState* state, std::uint32_t candidate) {
    MatchWindow& w = state->win;
    if (w.accept_len > static_cast<std::int32_t>(w.lookahead)) {
        w.accept_len = static_cast<std::int32_t>(w.lookahead);
    }
    const std::uint32_t len = find_match(state, candidate);
    return len < w.lookahead ? len : w.lookahead;
}

// Takes positions of the lazy loop in bulk while the loop would only insert them and tally their
// literals: the position before is a literal still to be tallied, and the search from this one
// finds no three bytes in common with any candidate it reaches (as in random data or much of a
// binary). Returns at the first position whose search finds a match, not yet inserted, or once
// the lookahead is down to kMinLookahead, where the loop reads more input. For entries that keep
// the second index.
void take_literals(CompressorState* state) {
    MatchWindow& w = state->win;
    if (w.lookahead <= kMinLookahead) {
        return;
    }
    const std::uint8_t* const window = w.window;
    // Kept in registers: the tally's byte stores would otherwise make the compiler reload them.
    std::uint32_t pos = w.pos;
    std::uint32_t lookahead = w.lookahead;
    std::uint32_t hash = w.hash;
    // Without matches the loop mostly waits for the first candidate's bytes and link, read at
    // random places of tables larger than the first-level cache. Their addresses are known a
    // few positions early (the head of a later position rarely changes before it is reached, and
    // a wrong guess costs only the fetch), so they are fetched then.
    constexpr std::uint32_t kPrefetchDistance = 8;
    std::uint32_t ahead_hash = hash; // of the position kPrefetchDistance ahead, less one
    for (std::uint32_t p = pos; p < pos + kPrefetchDistance; ++p) {
        ahead_hash = ((ahead_hash << 5) ^ window[p + 2]) & kHashMask;
    }
    LiteralTally literals(state->tally);
    while (lookahead > kMinLookahead) {
        ahead_hash = ((ahead_hash << 5) ^ window[pos + kPrefetchDistance + 2]) & kHashMask;
        const std::uint32_t ahead_candidate = w.chain_head[ahead_hash];
        __builtin_prefetch(window + ahead_candidate);
        __builtin_prefetch(&w.chain_prev[ahead_candidate & kLinkMask]);
        const std::uint32_t next_hash = ((hash << 5) ^ window[pos + 2]) & kHashMask;
        if (chain_holds_match(w, pos, w.chain_head[next_hash])) {
            break;
        }
        hash = next_hash;
        insert_lazy(w, pos, hash, true);
        if (literals.add(window[pos - 1])) {
            // The rule weighs the input the block covers, up to this position.
            w.pos = pos;
            if (ct_block_should_end(state)) {
                end_block(state);
                literals.reload();
            }
        }
        ++pos;
        --lookahead;
    }
    literals.write_back();
    w.pos = pos;
    w.lookahead = lookahead;
    w.hash = hash;
}

std::uint32_t deflate_lazy(CompressorState* state) {
    MatchWindow& w = state->win;
    std::uint32_t candidate = 0;
    std::uint32_t match_len = kMinMatch - 1;
    std::uint32_t prev_match = 0;
    bool literal_pending = false;
    // Literals tallied since the last match. The stretch's setup costs more than it saves on
    // the few literals between the matches of text, so only a longer run of them leads there.
    constexpr std::uint32_t kStretchAfter = 16;
    std::uint32_t literal_run = 0;

    while (w.lookahead != 0) {
        if (w.indexed && literal_run >= kStretchAfter && literal_pending && match_len < kMinMatch) {
            take_literals(state);
        }
        if (w.lookahead >= kMinMatch) {
            candidate = insert_indexed(w, w.pos);
        }
        w.prev_len = match_len;
        prev_match = w.match_pos;
        match_len = kMinMatch - 1;

        if (candidate != 0 && w.prev_len < w.lazy_limit && w.pos - candidate <= kMaxDistance) {
            match_len = search(state, candidate);
            // A three-byte match far back costs about as much as three literals.
            if (match_len == kMinMatch && w.pos - w.match_pos > kFarThreeByteDistance) {
                match_len = kMinMatch - 1;
            }
        }

        if (w.prev_len >= kMinMatch && match_len <= w.prev_len) {
            const std::uint32_t last_insertable = w.pos + w.lookahead - kMinMatch;
            const std::uint32_t input_end = w.pos + w.lookahead;
            const std::uint32_t last_indexed = input_end >= kLongMatch ? input_end - kLongMatch : 0;
            const int flush =
                ct_tally_inline(state, w.pos - 1 - prev_match, w.prev_len - kMinMatch);
            w.lookahead -= w.prev_len - 1;
            // The match's positions after its first are inserted, up to the last one that
            // still has three bytes of input.
            const std::uint32_t last = std::min(w.pos + w.prev_len - 2, last_insertable);
            candidate = insert_range_indexed(w, w.pos + 1, last, last_indexed, candidate);
            w.pos += w.prev_len - 1;
            literal_pending = false;
            literal_run = 0;
            match_len = kMinMatch - 1;
            if (flush) {
                end_block(state);
            }
        } else if (literal_pending) {
            if (ct_tally_inline(state, 0, w.window[w.pos - 1])) {
                end_block(state);
            }
            ++literal_run;
            ++w.pos;
            --w.lookahead;
        } else {
            literal_pending = true;
            ++w.pos;
            --w.lookahead;
        }

        if (w.lookahead < kMinLookahead) {
            feed_window(state);
        }
    }
    if (literal_pending) {
        ct_tally_inline(state, 0, w.window[w.pos - 1]);
    }
    return end_last_block(state);
}

std::uint32_t deflate_greedy(CompressorState* state) {
    MatchWindow& w = state->win;
    std::uint32_t candidate = 0;
    std::uint32_t match_len = 0;
    w.prev_len = kMinMatch - 1;

    while (w.lookahead != 0) {
        if (w.lookahead >= kMinMatch) {
            candidate = insert_position(w, w.pos);
        }
        if (candidate != 0 && w.pos - candidate <= kMaxDistance) {
            match_len = search(state, candidate);
        }

        int flush;
        if (match_len >= kMinMatch) {
            flush = ct_tally_inline(state, w.pos - w.match_pos, match_len - kMinMatch);
            w.lookahead -= match_len;
            if (match_len <= w.lazy_limit && w.lookahead >= kMinMatch) {
                candidate = insert_range(w, w.pos + 1, w.pos + match_len - 1, candidate);
                w.pos += match_len;
            } else {
                // Long matches are skipped without indexing; the hash restarts after them.
                w.pos += match_len;
                w.hash = w.window[w.pos];
                w.hash = ((w.hash << 5) ^ w.window[w.pos + 1]) & kHashMask;
            }
            match_len = 0;
        } else {
            flush = ct_tally_inline(state, 0, w.window[w.pos]);
            --w.lookahead;
            ++w.pos;
        }
        if (flush) {
            end_block(state);
        }
        if (w.lookahead < kMinLookahead) {
            feed_window(state);
        }
    }
    return end_last_block(state);
}

} // namespace

std::uint32_t deflate_run(CompressorState* state) {
    if (!level_is_valid(state->level)) {
        state->error = Error::bad_level;
        return 0;
    }
    return state->level < kFirstLazyLevel ? deflate_greedy(state) : deflate_lazy(state);
}

Result compress(CompressorState& state, int level, const Source& source, const Sink& sink) {
    state.error = Error::none;
    state.source = source.context;
    state.read_input = source.read;
    state.writer = sink.context;
    state.flush_output = sink.flush;
    state.level = level;
    bits_init(&state, sink.buffer, sink.capacity, true);
    ct_init(&state);
    if (!state.win.heads_clear) {
        new_window(state.win);
    }
    state.win.heads_clear = 0;
    window_init(&state, level);
    const std::uint32_t size = deflate_run(&state);
    window_end(&state);
    state.win.heads_clear = 1;
    return {size, state.error};
}

void StateDeleter::operator()(CompressorState* state) const {
    delete state;
}

StatePtr new_state() {
    StatePtr state(new CompressorState);
    // The one clearing of the hash heads; from here on every entry leaves them clear.
    new_window(state->win);
    return state;
}

const char* error_text(Error error) {
    switch (error) {
    case Error::none:
        return "no error";
    case Error::bad_level:
        return "bad pack level";
    case Error::output_not_taken:
        return "compressed output could not be written";
    case Error::buffer_too_small:
        return "output buffer too small for in-memory compression";
    case Error::invalid_bit_count:
        return "invalid length";
    case Error::insufficient_lookahead:
        return "insufficient lookahead";
    case Error::link_to_future:
        return "no future";
    case Error::no_room_to_read:
        return "more < 2";
    case Error::incomplete_code:
        return "inconsistent bit counts";
    case Error::header_code_count:
        return "bad code count in block header";
    case Error::size_mismatch:
        return "bad compressed size";
    case Error::bad_match:
        return "ct_tally: bad match";
    case Error::bad_distance_code:
        return "bad d_code";
    }
    return "unknown error";
}

} // namespace zip::deflate
