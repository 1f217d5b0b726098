#pragma once
// The window's schedule: where the window stands over the input, when it slides and how much
// each read asks for. The entry's own loop follows it as it goes; the threaded parse computes it
// ahead (where a stretch's window starts, where the block writer's stored blocks can still reach,
// what the reads ahead ask for). The threaded stream is the serial one only because both read the
// schedule from here.
//
// Offsets are counted from the window's start as an entry that starts there sees it: an entry
// that starts later in the window moves to its start before its first slide, so from then on it
// follows the same schedule.
#include <cstdint>

namespace zip::deflate {

constexpr std::uint32_t kWindowSize = 65536;
constexpr std::uint32_t kHalfWindow = 32768;
constexpr std::uint32_t kMinMatch = 3;
constexpr std::uint32_t kMaxMatch = 258;
constexpr std::uint32_t kMinLookahead = kMaxMatch + kMinMatch + 1;  // 262
constexpr std::uint32_t kMaxDistance = kHalfWindow - kMinLookahead; // 32,506
constexpr std::uint32_t kSlidePoint = kHalfWindow + kMaxDistance;   // 65,274

// The loop reads more input, and may slide, only where fewer bytes than this are ahead of it:
// then a search never lacks the bytes a longest match needs.
constexpr bool needs_input(std::uint64_t lookahead) {
    return lookahead < kMinLookahead;
}

// Where the loop stops for input at `offset`, the window first slides by kHalfWindow when this
// holds: the half that goes is then beyond every search's reach.
constexpr bool slides_at(std::uint64_t offset) {
    return offset >= kSlidePoint;
}

// What a read at window offset `offset`, with `lookahead` bytes already ahead, asks for: the rest
// of the window.
constexpr std::uint32_t read_room(std::uint32_t offset, std::uint32_t lookahead) {
    return kWindowSize - lookahead - offset;
}

// The input position where the window a read from input position `at` fills ends: the first
// read fills the whole window, and each slide brings half a window more.
constexpr std::uint64_t read_end_at(std::uint64_t at) {
    return at < kWindowSize ? kWindowSize : (at / kHalfWindow + 1) * kHalfWindow;
}

// The input position of window position 0 when the loop stops at input position `pos` with a
// full lookahead: the window slides at the first stop past kSlidePoint, so the distance from the
// window's start stays within kMaxDistance + 1 and kSlidePoint, a range in which one multiple of
// kHalfWindow lies.
constexpr std::uint64_t window_base_at(std::uint64_t pos) {
    return pos <= kSlidePoint ? 0 : (pos - (kMaxDistance + 1)) / kHalfWindow * kHalfWindow;
}

// The window's start as the loop's stops move it, for a reader that follows the loop from outside
// (the threaded block writer): told each position the loop stops at, it slides where the loop's
// window slides.
class WindowPlace {
public:
    std::uint64_t base() const { return base_; }

    // The loop stops at input position `pos`, the input being `total` bytes long (or more while
    // unknown); true when the window slides there.
    bool stop_at(std::uint64_t pos, std::uint64_t total) {
        const std::uint64_t window_end = base_ + kWindowSize < total ? base_ + kWindowSize : total;
        if (!slides_at(pos - base_) || !needs_input(window_end - pos)) {
            return false;
        }
        base_ += kHalfWindow;
        return true;
    }

private:
    std::uint64_t base_ = 0;
};

static_assert(window_base_at(kSlidePoint) == 0);
static_assert(window_base_at(kSlidePoint + 1) == kHalfWindow);
static_assert(read_end_at(0) == kWindowSize &&
              read_end_at(kWindowSize) == kWindowSize + kHalfWindow);

} // namespace zip::deflate
