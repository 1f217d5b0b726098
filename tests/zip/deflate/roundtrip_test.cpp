// Every level's stream inflates back to its input with zlib as the judge, and the block
// structure keeps its limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/zip/deflate/deflate_harness.h"
#include "tests/zip/deflate/stream_trace.h"

namespace {

using deflate_test::Bytes;
using deflate_test::Compress;

struct Input {
    std::string name;
    Bytes bytes;
};

Bytes EveryByteValue(int rounds) {
    Bytes b;
    for (int r = 0; r < rounds; ++r) {
        for (int v = 0; v < 256; ++v) {
            b.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return b;
}

// Little-endian records with slowly changing fields, like a binary table.
Bytes BinaryRecords(std::size_t size) {
    Bytes b;
    for (std::uint32_t i = 0; b.size() < size; ++i) {
        const std::uint32_t fields[4] = {i, i * 7919u, 0x00400000u + (i % 64) * 16, i / 100};
        for (std::uint32_t f : fields) {
            for (int k = 0; k < 4; ++k) {
                b.push_back(static_cast<std::uint8_t>(f >> (8 * k)));
            }
        }
    }
    b.resize(size);
    return b;
}

// Runs of one byte of random lengths: many 258-byte matches at distance 1.
Bytes Runs(std::size_t size, std::uint32_t seed) {
    const Bytes noise = deflate_test::RandomBytes(testdata::Seed(seed), size);
    Bytes b;
    for (std::size_t i = 0; b.size() < size; ++i) {
        b.insert(b.end(), 1 + noise[i % noise.size()] * 4u, noise[(i * 31 + 7) % noise.size()]);
    }
    b.resize(size);
    return b;
}

// Text, then the same text again 20,000 bytes later, across the window's slide.
Bytes RepeatAcrossSlide() {
    Bytes b = deflate_test::TextLike(60000, 9);
    const Bytes again(b.begin() + 40000, b.begin() + 60000);
    const Bytes filler = deflate_test::RandomBytes(testdata::Seed(10), 12000);
    b.insert(b.end(), filler.begin(), filler.end());
    b.insert(b.end(), again.begin(), again.end());
    return b;
}

std::vector<Input> Inputs() {
    std::vector<Input> in = {
        {"empty", {}},
        {"one byte", {0x00}},
        {"two bytes", {0xFF, 0xFF}},
        {"three equal bytes", {7, 7, 7}},
        {"every byte value", EveryByteValue(1)},
        {"every byte value four times", EveryByteValue(4)},
        {"258-byte matches: 100,000 bytes a", Bytes(100000, 'a')},
        {"runs of random lengths", Runs(300000, 1)},
        {"random 1,000", deflate_test::RandomBytes(testdata::Seed(2), 1000)},
        {"random 40,000", deflate_test::RandomBytes(testdata::Seed(3), 40000)},
        {"random 200,000 (stored blocks, slides)",
         deflate_test::RandomBytes(testdata::Seed(4), 200000)},
        {"text 65,274", deflate_test::TextLike(65274, 5)},
        {"text 65,275", deflate_test::TextLike(65275, 5)},
        {"text 65,536", deflate_test::TextLike(65536, 5)},
        {"text 65,537", deflate_test::TextLike(65537, 5)},
        {"text 400,000", deflate_test::TextLike(400000, 6)},
        {"binary records 300,000", BinaryRecords(300000)},
        {"repeat reaching back across a slide", RepeatAcrossSlide()},
    };
    // Mixed: compressible and incompressible stretches, so block kinds alternate.
    Bytes mixed;
    for (int i = 0; i < 8; ++i) {
        const Bytes part = i % 2 ? deflate_test::RandomBytes(testdata::Seed(20 + i), 30000)
                                 : deflate_test::TextLike(30000, 20 + i);
        mixed.insert(mixed.end(), part.begin(), part.end());
    }
    in.push_back({"text and random stretches", mixed});
    return in;
}

TEST(RoundTrip, EveryLevelInflatesBackWithZlib) {
    for (const Input& input : Inputs()) {
        for (int level = 1; level <= 8; ++level) {
            const auto r = Compress(input.bytes, {level});
            ASSERT_EQ(r.error, zip::deflate::Error::none)
                << input.name << " level " << level << ": " << zip::deflate::error_text(r.error);
            bool ok = false;
            const Bytes back = deflate_test::Inflate(r.stream, ok);
            ASSERT_TRUE(ok) << input.name << " level " << level;
            ASSERT_EQ(back, input.bytes) << input.name << " level " << level;
        }
    }
}

TEST(RoundTrip, SmallReadsStillGiveAValidStream) {
    const Bytes input = deflate_test::TextLike(150000, 12);
    for (std::size_t chunk : {1u, 3u, 261u, 4093u}) {
        deflate_test::Options options;
        options.read_chunk = chunk;
        const auto r = Compress(input, options);
        EXPECT_EQ(r.error, zip::deflate::Error::none);
        bool ok = false;
        EXPECT_EQ(deflate_test::Inflate(r.stream, ok), input) << chunk;
        EXPECT_TRUE(ok) << chunk;
    }
}

TEST(RoundTrip, BlocksHoldAtMost32767Symbols) {
    // Text with short matches: blocks end on the symbol limit, never later.
    const Bytes input = deflate_test::TextLike(600000, 13);
    const auto trace = deflate_test::TraceStream(Compress(input).stream);
    ASSERT_TRUE(trace.ok) << trace.error;
    EXPECT_EQ(trace.output, input);
    bool full_block = false;
    for (const auto& block : trace.blocks) {
        EXPECT_LE(block.symbols.size(), 32767u);
        full_block = full_block || block.symbols.size() == 32767u;
    }
    EXPECT_TRUE(full_block);
}

TEST(RoundTrip, RandomDataIsStoredInBlocksOfAlmost32767Symbols) {
    const Bytes input = deflate_test::RandomBytes(testdata::Seed(14), 300000);
    const auto trace = deflate_test::TraceStream(Compress(input).stream);
    ASSERT_TRUE(trace.ok) << trace.error;
    EXPECT_EQ(trace.output, input);
    ASSERT_EQ(trace.blocks.size(), 10u);
    for (std::size_t i = 0; i + 1 < trace.blocks.size(); ++i) {
        // A block ends at 32,767 symbols; random data has only a few short matches.
        EXPECT_EQ(trace.blocks[i].type, 0) << i;
        EXPECT_GE(trace.blocks[i].stored_length, 32767u) << i;
        EXPECT_LE(trace.blocks[i].stored_length, 32900u) << i;
    }
}

TEST(RoundTrip, BlockWhoseStartSlidOutOfTheWindowIsCodedNotStored) {
    // 28,700 zeros and then random bytes: the first block ends after 4,096 symbols, about 32,680
    // bytes in, because it codes far smaller than its input. The second, all random, starts below
    // 32,768 and is still open when the window slides at 65,274, so its start is gone and it
    // must be coded although storing would be smaller.
    Bytes input(28700, 0);
    const Bytes random = deflate_test::RandomBytes(testdata::Seed(15), 120000);
    input.insert(input.end(), random.begin(), random.end());
    const auto trace = deflate_test::TraceStream(Compress(input).stream);
    ASSERT_TRUE(trace.ok) << trace.error;
    EXPECT_EQ(trace.output, input);
    ASSERT_GE(trace.blocks.size(), 2u);
    EXPECT_NE(trace.blocks[0].type, 0);
    EXPECT_GT(trace.blocks[0].input_bytes, 32506u);
    EXPECT_LT(trace.blocks[0].input_bytes, 32768u);
    EXPECT_NE(trace.blocks[1].type, 0);
    EXPECT_GE(trace.blocks[1].input_bytes, 32767u);
}

TEST(RoundTrip, LongRunsUseLength258) {
    const auto trace = deflate_test::TraceStream(Compress(Bytes(10000, 'z')).stream);
    ASSERT_TRUE(trace.ok);
    const auto symbols = deflate_test::AllSymbols(trace);
    ASSERT_GE(symbols.size(), 3u);
    EXPECT_EQ(symbols[2], deflate_test::Symbol::Match(258, 1));
}

} // namespace
