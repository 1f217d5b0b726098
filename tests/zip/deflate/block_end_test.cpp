// Where a block ends by the estimate of the block-end rule, the rule weighs the input the block
// covers up to the symbol just tallied. Inputs made of random stretches between long copies put
// that estimate close to its threshold at many checks, with the check falling inside a stretch
// of literals: a matcher that tallied such a stretch ahead of its position would move a block's
// end and change the stream. The table holds the size and 64-bit FNV-1a digest of each stream
// as the compressor wrote it when this test was added, never regenerated to make a change pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/zip/deflate/deflate_harness.h"

namespace {

using deflate_test::Bytes;
using deflate_test::Fnv1a64;

// Random stretches of about `stretch` bytes, each followed by a 300-byte copy of earlier input.
Bytes StretchesAndCopies(std::size_t size, std::uint32_t seed, int stretch) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < size) {
        const int n = stretch - 40 + static_cast<int>(rng() % 81);
        for (int i = 0; i < n; ++i) {
            b.push_back(static_cast<std::uint8_t>(rng() >> 24));
        }
        const std::size_t back = 1 + rng() % std::min<std::size_t>(b.size() - 1, 30000);
        const std::size_t from = b.size() - back;
        for (std::size_t i = 0; i < 300; ++i) {
            b.push_back(b[from + i]);
        }
    }
    b.resize(size);
    return b;
}

struct Captured {
    std::uint32_t seed;
    int stretch;
    int level;
    std::size_t size;
    std::uint64_t digest;
};

constexpr Captured kCaptured[] = {
    {2, 260, 1, 208068, 0xD9E8A9FB73AE9FE1ull}, {2, 260, 2, 208062, 0x87DE45E13E1E7887ull},
    {2, 260, 3, 208302, 0xC61FD97C256EC88Full}, {2, 260, 4, 194392, 0x64190C6AF1E127F1ull},
    {2, 260, 5, 194107, 0x9A72808289D0609Bull}, {2, 260, 6, 193586, 0x58EA71208A4E20D8ull},
    {2, 260, 7, 193586, 0x58EA71208A4E20D8ull}, {2, 260, 8, 193185, 0x4C30E8BAA1179C2Full},
    {5, 290, 1, 216214, 0xEEFCF91A07738212ull}, {5, 290, 2, 216190, 0x390ACD6F14376E53ull},
    {5, 290, 3, 216178, 0xB00438F902426F13ull}, {5, 290, 4, 202180, 0x1DF7159D863B0E68ull},
    {5, 290, 5, 201925, 0x7EFEF4017D933CF9ull}, {5, 290, 6, 201519, 0x09DE46C532E857C6ull},
    {5, 290, 7, 201519, 0x09DE46C532E857C6ull}, {5, 290, 8, 201317, 0xE4D8A1F576699034ull},
};

TEST(BlockEnds, StretchesBetweenCopiesKeepTheCapturedStreams) {
    for (const Captured& c : kCaptured) {
        const Bytes input = StretchesAndCopies(400000, c.seed, c.stretch);
        const auto r = deflate_test::Compress(input, {c.level});
        const std::string what = "seed " + std::to_string(c.seed) + ", stretch " +
                                 std::to_string(c.stretch) + ", level " + std::to_string(c.level);
        ASSERT_EQ(r.error, zip::deflate::Error::none) << what;
        EXPECT_EQ(r.stream.size(), c.size) << what;
        EXPECT_EQ(Fnv1a64(r.stream), c.digest) << what;
        bool ok = false;
        EXPECT_EQ(deflate_test::Inflate(r.stream, ok), input) << what;
        EXPECT_TRUE(ok) << what;
    }
}

} // namespace
