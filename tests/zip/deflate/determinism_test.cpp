// The stream of an entry depends on its bytes and level only: not on earlier entries compressed
// with the same state, nor on what the window held before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "tests/zip/deflate/deflate_harness.h"

namespace {

using deflate_test::Bytes;
using deflate_test::Compress;
using deflate_test::Harness;

std::vector<Bytes> Entries() {
    Bytes tail_repeat = deflate_test::TextLike(1000, 1);
    const Bytes head(tail_repeat.begin(), tail_repeat.begin() + 300);
    tail_repeat.insert(tail_repeat.end(), head.begin(), head.end());
    return {
        {},
        deflate_test::FromString("aaaaaaaaaa"),
        deflate_test::FromString("abcabcabcab"),
        deflate_test::RandomBytes(testdata::Seed(2), 700),
        tail_repeat,
        deflate_test::TextLike(70000, 3),
        deflate_test::TextLike(140001, 4),
    };
}

TEST(Determinism, SameBytesAfterDifferentEarlierEntries) {
    const std::vector<Bytes> earlier = {
        Bytes(65536, 'a'),
        deflate_test::TextLike(200000, 7),
        deflate_test::RandomBytes(testdata::Seed(8), 90000),
        deflate_test::TextLike(3000, 9),
    };
    for (int level = 1; level <= 8; ++level) {
        for (const Bytes& entry : Entries()) {
            const auto fresh = Compress(entry, {level});
            for (const Bytes& before : earlier) {
                Harness h;
                Compress(h, before, {level});
                const auto again = Compress(h, entry, {level});
                ASSERT_EQ(again.stream, fresh.stream) << "level " << level << ", entry of "
                                                      << entry.size() << " after " << before.size();
            }
        }
    }
}

// Small entries leave the next one to start further into the window; one that then arrives in
// pieces and outgrows the room left is moved to the window's start part way, its chains with it.
TEST(Determinism, SameBytesWhenAnEntryReadInPiecesOutgrowsTheRoomEarlierEntriesLeft) {
    const std::vector<std::vector<Bytes>> earlier = {
        {deflate_test::TextLike(3000, 9)},
        {deflate_test::TextLike(3000, 9), deflate_test::TextLike(20011, 10)},
    };
    const std::vector<Bytes> entries = {
        deflate_test::TextLike(70000, 3),
        deflate_test::TextLike(140001, 4),
        deflate_test::RandomBytes(testdata::Seed(5), 90000),
    };
    for (int level = 1; level <= 8; ++level) {
        for (const Bytes& entry : entries) {
            const auto fresh = Compress(entry, {level});
            // 40,000: a first read large enough for the second index of the lazy levels.
            for (const std::size_t chunk :
                 {std::size_t{1000}, std::size_t{4093}, std::size_t{40000}}) {
                for (const auto& before : earlier) {
                    Harness h;
                    for (const Bytes& e : before) {
                        Compress(h, e, {level});
                    }
                    deflate_test::Options options;
                    options.level = level;
                    options.read_chunk = chunk;
                    const auto again = Compress(h, entry, options);
                    ASSERT_EQ(again.stream, fresh.stream)
                        << "level " << level << ", entry of " << entry.size() << " in reads of "
                        << chunk << " after " << before.size() << " entries";
                }
            }
        }
    }
}

// Input that runs out by an exception part way, as a read or an allocation of the caller's may.
struct ThrowingInput {
    const Bytes& bytes;
    std::size_t throwAt;
    std::size_t offset = 0;

    static std::uint32_t Read(void* context, std::uint8_t* dest, std::uint32_t max) {
        auto* input = static_cast<ThrowingInput*>(context);
        const std::size_t n = std::min<std::size_t>(max, input->bytes.size() - input->offset);
        if (input->offset + n > input->throwAt) {
            throw std::bad_alloc();
        }
        std::memcpy(dest, input->bytes.data() + input->offset, n);
        input->offset += n;
        return static_cast<std::uint32_t>(n);
    }
};

std::uint32_t TakeAll(void*, const std::uint8_t*, std::uint32_t* count) {
    const std::uint32_t taken = *count;
    *count = 0;
    return taken;
}

// An entry left by an exception never clears what it used; the next entry must still be as it
// would be with a fresh state.
TEST(Determinism, SameBytesAfterAnEntryLeftByAnException) {
    const Bytes earlier = deflate_test::TextLike(300000, 11);
    for (int level = 1; level <= 8; ++level) {
        for (const std::size_t throwAt : {std::size_t{40000}, std::size_t{200000}}) {
            for (const Bytes& entry : Entries()) {
                const auto fresh = Compress(entry, {level});
                Harness h;
                ThrowingInput input{earlier, throwAt};
                EXPECT_THROW(zip::deflate::compress(*h.state, level, {&ThrowingInput::Read, &input},
                                                    {&TakeAll, nullptr, h.buffer.data(),
                                                     static_cast<std::uint32_t>(h.buffer.size())}),
                             std::bad_alloc);
                const auto again = Compress(h, entry, {level});
                ASSERT_EQ(again.stream, fresh.stream)
                    << "level " << level << ", entry of " << entry.size() << " after a throw at "
                    << throwAt;
            }
        }
    }
}

TEST(Determinism, SameBytesWhateverTheWindowHeldAtCreation) {
    for (int level = 1; level <= 8; ++level) {
        for (const Bytes& entry : Entries()) {
            Bytes reference;
            for (int fill = 0; fill < 4; ++fill) {
                Harness h;
                auto& win = h.state->win;
                if (fill == 0) {
                    std::memset(win.window, 0, sizeof win.window);
                } else if (fill == 1) {
                    std::memset(win.window, 0xFF, sizeof win.window);
                } else {
                    // Stale copies of the entry itself: the worst case for a scan that runs on.
                    for (std::size_t i = 0; i < sizeof win.window; ++i) {
                        win.window[i] = entry.empty() ? static_cast<std::uint8_t>(i * 131)
                                                      : entry[(i + fill) % entry.size()];
                    }
                }
                std::memset(win.chain_link, fill * 37, sizeof win.chain_link);
                const auto r = Compress(h, entry, {level});
                if (fill == 0) {
                    reference = r.stream;
                } else {
                    ASSERT_EQ(r.stream, reference)
                        << "level " << level << ", entry of " << entry.size() << ", fill " << fill;
                }
            }
        }
    }
}

} // namespace
