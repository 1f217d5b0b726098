// Tree building, length repair and block choice, driven through the block output directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "tests/zip/deflate/deflate_harness.h"
#include "tests/zip/deflate/stream_trace.h"
#include "zip/deflate/deflate_internal.h"
#include "zip/deflate/trees_internal.h"

namespace zd = zip::deflate;
using deflate_test::Bytes;
using deflate_test::FromString;

namespace {

// The block output alone: symbols are tallied by hand and the stream collected in memory.
struct BlockWriter {
    BlockWriter() : state(std::make_unique<zd::CompressorState>()), buffer(16384) {
        state->error = zip::deflate::Error::none;
        state->writer = this;
        state->level = 8;
        state->flush_output = [](void* w, const std::uint8_t* data, std::uint32_t* count) {
            auto* self = static_cast<BlockWriter*>(w);
            self->out.insert(self->out.end(), data, data + *count);
            const std::uint32_t n = *count;
            *count = 0;
            return n;
        };
        zd::bits_init(state.get(), buffer.data(), 16384, true);
        zd::ct_init(state.get());
    }
    void Literal(std::uint8_t byte) { zd::ct_tally_inline(state.get(), 0, byte, ++covered); }
    std::int64_t covered = 0;
    std::unique_ptr<zd::CompressorState> state;
    Bytes buffer;
    Bytes out;
};

TEST(Trees, FibonacciFrequenciesAreRepairedToFifteenBitCodes) {
    // With the end-of-block code's 1, frequencies 1, 2, 3, 5, 8, ... over 20 literals make each
    // new node the sum of the last two: a chain that would need a 20-bit code unrepaired.
    BlockWriter w;
    Bytes input;
    std::uint32_t a = 1;
    std::uint32_t b = 2;
    for (int sym = 0; sym < 20; ++sym) {
        input.insert(input.end(), a, static_cast<std::uint8_t>('A' + sym));
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    ASSERT_LT(input.size(), 32767u);
    for (std::uint8_t byte : input) {
        w.Literal(byte);
    }
    zd::ct_end_block(w.state.get(), nullptr, static_cast<std::uint32_t>(input.size()), true);
    EXPECT_EQ(w.state->error, zip::deflate::Error::none);

    const auto trace = deflate_test::TraceStream(w.out);
    ASSERT_TRUE(trace.ok) << trace.error;
    EXPECT_EQ(trace.output, input);
    ASSERT_EQ(trace.blocks.size(), 1u);
    const auto& block = trace.blocks[0];
    ASSERT_EQ(block.type, 2);
    EXPECT_EQ(*std::max_element(block.lit_lengths.begin(), block.lit_lengths.end()), 15);
    EXPECT_LE(*std::max_element(block.len_lengths.begin(), block.len_lengths.end()), 7);
    bool ok = false;
    EXPECT_EQ(deflate_test::Inflate(w.out, ok), input);
    EXPECT_TRUE(ok);
}

TEST(Trees, DynamicBlockWithoutMatchesDescribesTwoOneBitDistanceCodes) {
    BlockWriter w;
    Bytes input;
    for (int i = 0; i < 3000; ++i) {
        input.push_back(static_cast<std::uint8_t>("eeeeeeeetttaaoinshr"[i * 7 % 19]));
    }
    for (std::uint8_t byte : input) {
        w.Literal(byte);
    }
    zd::ct_end_block(w.state.get(), nullptr, static_cast<std::uint32_t>(input.size()), true);
    const auto trace = deflate_test::TraceStream(w.out);
    ASSERT_TRUE(trace.ok) << trace.error;
    ASSERT_EQ(trace.blocks.size(), 1u);
    EXPECT_EQ(trace.blocks[0].type, 2);
    EXPECT_EQ(trace.blocks[0].hdist, 2); // HDIST field 1
    EXPECT_EQ(trace.blocks[0].dist_lengths, (std::vector<int>{1, 1}));
    EXPECT_EQ(trace.output, input);
}

TEST(Trees, StoredOnlyWhenItsLengthPlusFourIsNotAboveTheBetterCode) {
    // Random literals: a fixed block costs more than storing, so with the input at hand the block
    // is stored, and without it (start slid out of the window) it must be coded instead.
    const Bytes input = deflate_test::RandomBytes(testdata::Seed(11), 1000);
    for (bool in_window : {true, false}) {
        BlockWriter w;
        for (std::uint8_t byte : input) {
            w.Literal(byte);
        }
        zd::ct_end_block(w.state.get(), in_window ? input.data() : nullptr,
                         static_cast<std::uint32_t>(input.size()), true);
        const auto trace = deflate_test::TraceStream(w.out);
        ASSERT_TRUE(trace.ok) << trace.error;
        EXPECT_EQ(trace.output, input);
        EXPECT_EQ(trace.blocks[0].type == 0, in_window);
        EXPECT_EQ(w.state->error, zip::deflate::Error::none);
    }
}

// The byte costs of the fixed and the dynamic coding of a block, as the block output sees them.
struct Costs {
    std::uint32_t dynamic, fixed;
};

Costs CostsOf(const Bytes& literals) {
    BlockWriter w;
    for (std::uint8_t byte : literals) {
        w.Literal(byte);
    }
    zd::BlockTally& tally = w.state->tally;
    zd::ct_make_tree(w.state.get(), &tally.lit_desc);
    zd::ct_make_tree(w.state.get(), &tally.dist_desc);
    zd::ct_make_len_tree(w.state.get());
    return {(tally.dyn_bits + 3 + 7) >> 3, (tally.fixed_bits + 3 + 7) >> 3};
}

// The bytes of a fixed block of `literals` as the format defines its codes: a 3-bit header,
// literals 0 to 143 in 8 bits, 144 to 255 in 9, the end-of-block code in 7, padded to a byte.
std::uint32_t FixedBlockBytes(const Bytes& literals) {
    std::uint32_t bits = 3 + 7;
    for (std::uint8_t byte : literals) {
        bits += byte < 144 ? 8 : 9;
    }
    return (bits + 7) / 8;
}

TEST(Trees, BlockKindFollowsTheCostsWithFixedWinningTiesAndStoredOnlyWhenNotDearer) {
    std::mt19937 rng(20240);
    int ties = 0;
    int stored = 0;
    int dynamic = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int alphabet = 1 + static_cast<int>(rng() % 24);
        const int count = 1 + static_cast<int>(rng() % 160);
        const int base = static_cast<int>(rng() % 200);
        Bytes literals;
        for (int i = 0; i < count; ++i) {
            // Skewed: low symbols of the alphabet are far more frequent.
            const int pick = static_cast<int>((rng() % alphabet) * (rng() % alphabet) / alphabet);
            literals.push_back(static_cast<std::uint8_t>(base + pick));
        }
        const Costs costs = CostsOf(literals);
        // The fixed cost comes from the format, not from the block output's own estimate.
        const std::uint32_t fixed = FixedBlockBytes(literals);
        ASSERT_EQ(costs.fixed, fixed) << "trial " << trial;
        const std::uint32_t best = std::min(costs.dynamic, fixed);
        const int expected = literals.size() + 4 <= best ? 0 : fixed <= costs.dynamic ? 1 : 2;

        BlockWriter w;
        for (std::uint8_t byte : literals) {
            w.Literal(byte);
        }
        const std::uint32_t size = zd::ct_end_block(
            w.state.get(), literals.data(), static_cast<std::uint32_t>(literals.size()), true);
        const auto trace = deflate_test::TraceStream(w.out);
        ASSERT_TRUE(trace.ok) << trace.error;
        ASSERT_EQ(trace.output, literals);
        ASSERT_EQ(trace.blocks[0].type, expected)
            << "trial " << trial << ": dynamic " << costs.dynamic << ", fixed " << fixed;
        ASSERT_EQ(size, w.out.size());
        if (expected != 0) {
            EXPECT_EQ(size, best) << "the cost estimate is the block's real size";
        }
        ties += expected != 0 && fixed == costs.dynamic;
        stored += expected == 0;
        dynamic += expected == 2;
    }
    // The cases above must really have been met.
    EXPECT_GT(ties, 0);
    EXPECT_GT(stored, 0);
    EXPECT_GT(dynamic, 0);
}

} // namespace
