// Processors without a vector path in this build: one position at a time, in a loop the compiler
// may vectorise where the target allows.
#include "zip/deflate/table_moves.h"

namespace zip::deflate {

void move_positions(std::uint16_t* positions, std::uint32_t count, std::uint16_t by) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t p = positions[i];
        positions[i] = static_cast<std::uint16_t>(p >= by ? p - by : 0);
    }
}

} // namespace zip::deflate
