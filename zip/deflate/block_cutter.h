#pragma once
// Where a block ends and how it is handed on to the block output (block_output.cpp).
//
// The tally says after which symbols the rule is due (every 4,096 symbols, and when its buffer is
// full); there ct_block_should_end weighs the block's symbols against the input they cover. An
// ended block is handed on with its input where that is still at hand, so that it may be stored,
// and the tally then takes its counters back. The entry's own loops and the threaded block writer
// both cut through a BlockCutter, so that a threaded stream's blocks end where the serial loop
// ends them. `Output` says where a block's input is and how an ended block is made: in the window
// (WindowOutput, positions counted in the window, which its slides move), made at once by
// ct_end_block; or in the input the threads read ahead, coded by any thread and appended in order
// (parallel_deflate.cpp).
#include <cstdint>

#include "zip/deflate/deflate_internal.h"

namespace zip::deflate {

// The block-end rule, weighed where the tally says it is due; `covered` is the input the block
// covers. Nonzero when the block is to end.
int ct_block_should_end(const CompressorState* state, std::int64_t covered);

// The rule itself, for a block of `symbols` symbols, `matches` of them matches whose
// distance_rule_bits (trees_internal.h) come to `distance_bits`, covering `covered` bytes of
// input.
bool block_should_end(int level, std::uint32_t symbols, std::uint32_t matches,
                      std::uint32_t distance_bits, std::int64_t covered);

// A block's input in the window, where it can be stored only while its start is still there;
// the block made at once.
struct WindowOutput {
    const std::uint8_t* window;

    std::uint32_t end_block(CompressorState* state, std::int64_t begin, std::uint32_t length,
                            bool last) const {
        return ct_end_block(state, begin >= 0 ? window + begin : nullptr, length, last);
    }
};

template <typename Output> class BlockCutter {
public:
    // The block begins at `begin`.
    BlockCutter(CompressorState* state, Output& output, std::int64_t begin)
        : state_(state), output_(&output), begin_(begin) {}

    // Whether the block ends with the symbol the tally found the rule due after, weighing the
    // input from the block's begin up to `pos`.
    bool ends_at(std::int64_t pos) const { return ct_block_should_end(state_, pos - begin_) != 0; }

    // Whether the block ends, weighing the input up to `pos`, where its counts come from
    // elsewhere than the state's tally.
    bool ends_at(std::int64_t pos, std::uint32_t symbols, std::uint32_t matches,
                 std::uint32_t distance_bits) const {
        return block_should_end(state_->level, symbols, matches, distance_bits, pos - begin_);
    }

    // Ends the block at `end`, hands it on, and returns the size of the stream so far (all of it
    // after the `last` block); `tally`, written back before, takes its counters again.
    template <typename Tally> std::uint32_t cut(std::int64_t end, bool last, Tally& tally) {
        const std::uint32_t size = cut(end, last);
        tally.reload();
        return size;
    }

    // The same, for a block writer that keeps no tally in the state.
    std::uint32_t cut(std::int64_t end, bool last) {
        const auto length = static_cast<std::uint32_t>(end - begin_);
        const std::uint32_t size = output_->end_block(state_, begin_, length, last);
        begin_ = end;
        return size;
    }

    // The positions moved `by` down with the window.
    void window_moved(std::int64_t by) { begin_ -= by; }

private:
    CompressorState* const state_;
    Output* const output_;
    std::int64_t begin_;
};

} // namespace zip::deflate
