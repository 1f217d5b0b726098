// The window's life cycle: an entry's first read, its feeding and slides, its move to the
// window's start, and what it leaves the next entry.
#include "zip/deflate/window.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "zip/deflate/matcher_internal.h"
#include "zip/deflate/table_moves.h"

namespace zip::deflate {
namespace {

struct LevelRow {
    std::uint16_t chain_cut_len;
    std::uint16_t lazy_limit;
    std::uint16_t accept_len;
    std::uint16_t chain_limit;
};

// Rows 0 and 9 are kept so the table reads like the level scale, but they are never loaded.
constexpr LevelRow kLevels[10] = {
    {0, 0, 0, 0},         {4, 4, 8, 4},         {4, 5, 16, 8},     {4, 6, 32, 32},
    {4, 4, 16, 16},       {8, 16, 32, 32},      {8, 16, 128, 128}, {8, 32, 128, 256},
    {32, 128, 258, 1024}, {32, 258, 258, 4096},
};

// Moves the entries kept by position % 32,768 `by` places down, with the positions: the entry of
// position p becomes that of p - by.
void move_entries(std::uint16_t* entries, std::uint32_t per_position, std::uint32_t by) {
    const std::uint32_t turn = (by & kLinkMask) * per_position;
    std::rotate(entries, entries + turn, entries + kHalfWindow * per_position);
}

// Moves every position of the tables `by` down. A slide moves them by 32,768, so the entries kept
// by position % 32,768 stay where they are and only the positions they hold move.
void move_table_positions(MatchWindow& w, std::uint32_t by) {
    const auto by16 = static_cast<std::uint16_t>(by); // at most 32,768
    move_positions(w.chain_head, kHashSize, by16);
    if (!w.indexed) {
        move_entries(&w.chain_link[0][0], kChainHops, by);
        move_positions(&w.chain_link[0][0], kHalfWindow * kChainHops, by16);
        return;
    }
    move_entries(w.chain_prev, 1, by);
    move_entries(w.chain_rank, 1, by);
    move_entries(&w.long_link[0][0], kChainHops, by);
    move_positions(w.chain_prev, kHalfWindow, by16);
    move_positions(&w.long_head[0][0], kLongHashSize * kChainHops, by16);
    move_positions(&w.long_link[0][0], kHalfWindow * kChainHops, by16);
}

void slide_window(CompressorState* state) {
    MatchWindow& w = state->win;
    std::memcpy(w.window, w.window + kHalfWindow, kHalfWindow);
    w.match_pos -= kHalfWindow;
    w.pos -= kHalfWindow;
    w.slid = 1;
    move_table_positions(w, kHalfWindow);
}

// Moves an entry that started at a later origin to the window's start, with every position it
// inserted, as though it had started there: from here on it is matched as such an entry is.
// Stale positions below the origin become none.
void move_to_window_start(MatchWindow& w) {
    const std::uint32_t by = w.origin;
    std::memmove(w.window, w.window + by, w.pos + w.lookahead - by);
    if (w.pos == by) {
        // Nothing inserted yet: every head is stale.
        std::fill(std::begin(w.chain_head), std::end(w.chain_head), std::uint16_t{0});
    } else {
        move_table_positions(w, by);
    }
    w.match_pos = w.match_pos >= by ? w.match_pos - by : 0;
    w.pos -= by;
    w.origin = 0;
}

// Positions must fit 16 bits, so an entry whose input reaches past the window's first 65,536
// bytes continues from the window's start.
void keep_positions_in_range(MatchWindow& w) {
    if (w.origin != 0 && w.pos + w.lookahead > kWindowSize) {
        move_to_window_start(w);
    }
}

} // namespace

bool level_is_valid(int level) {
    return level >= kMinLevel && level <= kMaxLevel;
}

namespace {

void window_init(CompressorState* state, int level) {
    MatchWindow& w = state->win;
    state->level = level;
    const std::uint32_t origin = w.carry.next_origin;
    w.origin = origin;
    w.pos = origin;
    w.match_pos = origin;
    w.prev_len = kMinMatch - 1;
    w.hash = 0;
    w.slid = 0;
    w.indexed = 0;
    if (!level_is_valid(level)) {
        // No row is loaded and nothing is read: the entry fails without touching its input.
        state->error = Error::bad_level;
        w.lookahead = 0;
        w.input_done = 1;
        return;
    }
    const LevelRow& row = kLevels[level];
    w.chain_cut_len = row.chain_cut_len;
    w.lazy_limit = row.lazy_limit;
    w.accept_len = row.accept_len;
    w.chain_limit = row.chain_limit;

    std::uint32_t count = state->read_input(state->source, w.window + origin, kWindowSize);
    if (is_end_of_input(count)) {
        w.lookahead = 0;
        w.input_done = 1;
        return;
    }
    w.lookahead = std::min(count, kWindowSize);
    w.input_done = 0;
    keep_positions_in_range(w);
    if (needs_input(w.lookahead)) {
        feed_window(state);
    }
    // Decided once for the entry: the second index serves a search only if every position before
    // it is indexed.
    w.indexed = level >= kFirstLazyLevel && w.lookahead >= kIndexedEntryBytes ? 1 : 0;
    if (w.indexed && !w.carry.long_heads_clear) {
        std::memset(w.long_head, 0, sizeof w.long_head);
        w.carry.long_heads_clear = 1;
    }
    w.hash = start_hash(w.window + w.pos);
}

// Clears the heads of the tables this entry used.
void clear_all_heads(MatchWindow& w) {
    std::fill(std::begin(w.chain_head), std::end(w.chain_head), std::uint16_t{0});
    if (w.indexed) {
        std::memset(w.long_head, 0, sizeof w.long_head);
    }
}

void window_end(CompressorState* state) {
    MatchWindow& w = state->win;
    // Every position the entry inserted lies below `pos`, so the next entry may start there and
    // read them all as none. Past kMaxOrigin, after a slide or with the second index (whose heads
    // the next entry may not share) the tables are cleared instead; that is a small cost per byte
    // of entries that large.
    if (w.slid || w.indexed || w.pos > kMaxOrigin) {
        clear_all_heads(w);
        w.carry.next_origin = 0;
        return;
    }
    w.carry.next_origin = w.pos;
}

} // namespace

void new_window(MatchWindow& w) {
    std::fill(std::begin(w.chain_head), std::end(w.chain_head), std::uint16_t{0});
    w.carry.long_heads_clear = 0;
    w.carry.next_origin = 0;
    w.carry.heads_clear = 1;
}

void window_open(CompressorState* state, int level) {
    MatchWindow& w = state->win;
    if (!w.carry.heads_clear) {
        new_window(w);
    }
    // Cleared until the entry is closed: an exception from a callback leaves it so.
    w.carry.heads_clear = 0;
    window_init(state, level);
}

void window_close(CompressorState* state) {
    window_end(state);
    state->win.carry.heads_clear = 1;
}

void window_open_stretch(CompressorState* state, int level) {
    new_window(state->win);
    state->win.carry.heads_clear = 0;
    window_init(state, level);
}

void feed_window(CompressorState* state) {
    MatchWindow& w = state->win;
    do {
        if (slides_at(w.pos - w.origin)) {
            // The slide keeps positions relative to the window's start.
            if (w.origin != 0) {
                move_to_window_start(w);
            }
            slide_window(state);
        }
        const std::uint32_t free = read_room(w.pos - w.origin, w.lookahead);
        if (w.input_done) {
            return;
        }
        // After a failure the entry is lost: reading and compressing the rest of a large input
        // would only delay the report (a full disk early in a 100 MB log).
        if (state->error != Error::none) {
            w.input_done = 1;
            return;
        }
        if (free < 2) {
            state->error = Error::no_room_to_read;
        }
        const std::uint32_t count =
            state->read_input(state->source, w.window + w.pos + w.lookahead, free);
        if (is_end_of_input(count)) {
            w.input_done = 1;
        } else {
            w.lookahead += std::min(count, free);
            keep_positions_in_range(w);
        }
    } while (needs_input(w.lookahead) && !w.input_done);
}

} // namespace zip::deflate
