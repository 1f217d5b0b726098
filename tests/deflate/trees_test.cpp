// Tree building, length repair and block choice, driven through the block output directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/deflate/deflate_harness.h"
#include "tests/deflate/stream_trace.h"
#include "zip/deflate/deflate.h"

namespace zd = zip::deflate;
using deflate_test::Bytes;
using deflate_test::FromString;

namespace {

// The block output alone: symbols are tallied by hand and the stream collected in memory.
struct BlockWriter {
    // The state keeps pointers to this object and to its attributes, so a BlockWriter must stay
    // where it was built: moving it would leave the callback writing to the old one.
    BlockWriter() : state(std::make_unique<zd::CompressorState>()), buffer(16384) {
        state->error = nullptr;
        state->writer = this;
        state->level = 8;
        state->flush_output = [](void* w, const std::uint8_t* data, std::uint32_t* count) {
            auto* self = static_cast<BlockWriter*>(w);
            self->out.insert(self->out.end(), data, data + *count);
            // The count is saved before it is cleared, because the caller gets the number of bytes
            // taken as the result and finds *count at zero.
            const std::uint32_t n = *count;
            *count = 0;
            return n;
        };
        zd::bits_init(state.get(), buffer.data(), 16384, true);
        zd::ct_init(state.get(), &attributes);
        state->win.pos = 0;
        state->win.block_begin = 0;
    }
    void Literal(std::uint8_t byte) {
        // A distance of 0 marks the symbol as a literal. The position is advanced by hand, as no
        // match finder runs here to do it.
        zd::ct_tally(state.get(), 0, byte);
        state->win.pos++;
    }
    std::unique_ptr<zd::CompressorState> state;
    Bytes buffer;
    Bytes out;
    std::uint16_t attributes = 0;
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
    // The counts 1, 2, 3, 5 and so on up to 10946 add up to 28655 literals, below the bound, and
    // the test expects them in one block.
    ASSERT_LT(input.size(), 32767u);
    for (std::uint8_t byte : input) {
        w.Literal(byte);
    }
    zd::ct_end_block(w.state.get(), nullptr, static_cast<std::uint32_t>(input.size()), true);
    EXPECT_EQ(w.state->error, nullptr);

    const auto trace = deflate_test::TraceStream(w.out);
    ASSERT_TRUE(trace.ok) << trace.error;
    EXPECT_EQ(trace.output, input);
    ASSERT_EQ(trace.blocks.size(), 1u);
    const auto& block = trace.blocks[0];
    ASSERT_EQ(block.type, 2);
    // Equal to 15, not merely below it: the repair must use the full length deflate allows. The
    // code lengths' own tree has the lower limit of 7.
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
        // The 19 letters hold e eight times and t three, which makes the frequencies uneven.
        // Stepping by 7, which shares no factor with 19, visits every position once in 19 steps.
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
    // No symbol here has a distance, yet two one-bit codes are expected, which together form a
    // complete code.
    EXPECT_EQ(trace.blocks[0].dist_lengths, (std::vector<int>{1, 1}));
    EXPECT_EQ(trace.output, input);
}

TEST(Trees, StoredOnlyWhenItsLengthPlusFourIsNotAboveTheBetterCode) {
    // Random literals: a fixed block costs more than storing, so with the input at hand the block
    // is stored, and without it (start slid out of the window) it must be coded instead.
    const Bytes input = deflate_test::RandomBytes(1000, 11);
    for (bool in_window : {true, false}) {
        BlockWriter w;
        for (std::uint8_t byte : input) {
            w.Literal(byte);
        }
        // Storing costs 1000 + 4 = 1004 bytes by this rule, less than coding these random bytes. A
        // null start leaves nothing to copy from, so the block must be coded even though it comes
        // out larger.
        zd::ct_end_block(w.state.get(), in_window ? input.data() : nullptr,
                         static_cast<std::uint32_t>(input.size()), true);
        const auto trace = deflate_test::TraceStream(w.out);
        ASSERT_TRUE(trace.ok) << trace.error;
        EXPECT_EQ(trace.output, input);
        EXPECT_EQ(trace.blocks[0].type == 0, in_window);
        EXPECT_EQ(w.state->error, nullptr);
    }
}

TEST(Trees, TextGuessLooksAtTheFirstBlockOnlyWhenAsked) {
    Bytes all_values;
    for (int round = 0; round < 4; ++round) {
        for (int v = 0; v < 256; ++v) {
            all_values.push_back(static_cast<std::uint8_t>(v));
        }
    }
    const Bytes text = deflate_test::TextLike(5000, 2);
    // before is the attribute word handed in, after the one expected back: 0xFFFF asks for a
    // guess, which gives 1 for the text and 0 for the other data, while 0 is left alone.
    struct {
        const char* name;
        const Bytes* input;
        std::uint16_t before;
        std::uint16_t after;
    } const cases[] = {
        {"all byte values, asked", &all_values, 0xFFFF, 0},
        {"text lines, asked", &text, 0xFFFF, 1},
        {"all byte values, writer's word", &all_values, 0, 0},
        {"text lines, writer's word", &text, 0, 0},
    };
    for (const auto& c : cases) {
        deflate_test::Options options;
        options.attributes = c.before;
        EXPECT_EQ(deflate_test::Compress(*c.input, options).attributes, c.after) << c.name;
    }
}

} // namespace
