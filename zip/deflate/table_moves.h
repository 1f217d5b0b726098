#pragma once
// Moving the positions the match tables hold down, for a slide of the window or a move of an
// entry to the window's start: one pass over tables of up to 256 KiB each, so it is done with the
// widest vector instructions the processor has (the 32-bit build may assume none).
#include <cstdint>

namespace zip::deflate {

// Each of the `count` positions p becomes p - by, or 0 where p is at or below `by` (then none).
void move_positions(std::uint16_t* positions, std::uint32_t count, std::uint16_t by);

} // namespace zip::deflate
