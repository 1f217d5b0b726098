// A large entry whose parse is shared by threads: its stream must be the one-thread stream byte
// for byte, whatever the number of threads, the input's shape and where its length ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zip/deflate/deflate_harness.h"

namespace {

using deflate_test::Bytes;
using deflate_test::Compress;
using deflate_test::Harness;
using deflate_test::Options;
using zip::deflate::StretchOptions;

// Stretches as small as they may be, and a short overlap, so that inputs of a few hundred KiB
// are cut many times and some parses fail to meet within the overlap.
StretchOptions SmallStretches() {
    StretchOptions options;
    options.stretch_bytes = zip::deflate::kMinStretchBytes;
    options.overlap_bytes = 96;
    return options;
}

// The same 32,000 random bytes over and over: every match lies near the farthest distance.
Bytes FarRepeats(std::size_t size, std::size_t period) {
    const Bytes block = deflate_test::RandomBytes(testdata::Seed(41), period);
    Bytes out;
    while (out.size() < size) {
        out.insert(out.end(), block.begin(), block.end());
    }
    out.resize(size);
    return out;
}

// The Fibonacci word (each part the two before it joined): repeats at every scale, and the
// letters' counts grow like the Fibonacci numbers.
Bytes FibonacciWord(std::size_t size) {
    std::string a = "a";
    std::string b = "ab";
    while (b.size() < size) {
        std::string next = b + a;
        a = std::move(b);
        b = std::move(next);
    }
    b.resize(size);
    return Bytes(b.begin(), b.end());
}

// Runs of 25 byte values whose lengths grow like the Fibonacci numbers, shuffled by a small
// step so that the runs are not one long match.
Bytes FibonacciRuns(std::size_t size) {
    Bytes out;
    std::size_t f1 = 1;
    std::size_t f2 = 1;
    for (int symbol = 0; out.size() < size; symbol = (symbol + 1) % 25) {
        for (std::size_t k = 0; k < f1 && out.size() < size; ++k) {
            out.push_back(static_cast<std::uint8_t>('A' + symbol));
            if (k % 7 == 3) {
                out.push_back(static_cast<std::uint8_t>('a' + (k % 13)));
            }
        }
        const std::size_t next = f1 + f2;
        f1 = f2;
        f2 = next < 5000 ? next : 1;
    }
    return out;
}

// Text with stretches of random bytes: stored blocks among dynamic ones.
Bytes TextWithRandomBursts(std::size_t size) {
    Bytes out;
    std::uint32_t seed = 50;
    while (out.size() < size) {
        const Bytes text = deflate_test::TextLike(40000 + seed * 997 % 30000, seed);
        const Bytes noise =
            deflate_test::RandomBytes(testdata::Seed(seed + 1), 70000 + seed * 331 % 9000);
        out.insert(out.end(), text.begin(), text.end());
        out.insert(out.end(), noise.begin(), noise.end());
        seed += 2;
    }
    out.resize(size);
    return out;
}

struct Input {
    std::string name;
    Bytes bytes;
};

std::vector<Input> ShapedInputs(std::size_t size) {
    return {
        {"random", deflate_test::RandomBytes(testdata::Seed(31), size)},
        {"text", deflate_test::TextLike(size, 32)},
        {"far repeats", FarRepeats(size, 32000)},
        {"repeats just past reach", FarRepeats(size, 32507)},
        {"Fibonacci word", FibonacciWord(size)},
        {"Fibonacci runs", FibonacciRuns(size)},
        {"zeros", Bytes(size, 0)},
        {"text and random", TextWithRandomBursts(size)},
    };
}

// The serial stream and the threaded ones, on 2 to 64 threads, must be the same bytes.
void ExpectSameStreams(const Bytes& input, const StretchOptions* stretches,
                       const std::string& what) {
    const auto serial = Compress(input);
    ASSERT_EQ(serial.error, zip::deflate::Error::none) << what;
    for (unsigned threads : {2u, 4u, 8u, 16u, 64u}) {
        StretchOptions options = stretches != nullptr ? *stretches : StretchOptions{};
        Options threaded;
        threaded.helpers = threads - 1;
        threaded.stretches = &options;
        const auto r = Compress(input, threaded);
        ASSERT_EQ(r.error, zip::deflate::Error::none) << what << " on " << threads;
        ASSERT_EQ(r.size, serial.size) << what << " on " << threads;
        ASSERT_TRUE(r.stream == serial.stream)
            << what << " on " << threads << " threads: streams of " << r.stream.size() << " and "
            << serial.stream.size() << " bytes differ";
    }
}

TEST(ThreadedStream, SameBytesAsOneThreadForEveryShapeOfInput) {
    const StretchOptions small = SmallStretches();
    for (const Input& input : ShapedInputs(600000)) {
        ExpectSameStreams(input.bytes, &small, input.name);
    }
}

TEST(ThreadedStream, SameBytesAsOneThreadWithTheDefaultStretches) {
    for (const Input& input :
         {Input{"text", deflate_test::TextLike(2300000, 61)},
          Input{"random", deflate_test::RandomBytes(testdata::Seed(62), 1100000)},
          Input{"text and random", TextWithRandomBursts(1600000)}}) {
        ExpectSameStreams(input.bytes, nullptr, input.name);
    }
}

// Lengths that end just before, at and after the edges of the window, of a slide, of a stretch
// and of its overlap, where the lookahead runs short and the last parse is joined.
TEST(ThreadedStream, SameBytesAsOneThreadForLengthsAtTheEdges) {
    const StretchOptions small = SmallStretches();
    const Bytes text = deflate_test::TextLike(5 * 65536 + 70000, 71);
    const Bytes random = deflate_test::RandomBytes(testdata::Seed(72), 5 * 65536 + 70000);
    std::vector<std::size_t> lengths;
    for (std::size_t edge : {std::size_t{2 * 65536}, std::size_t{3 * 65536}, std::size_t{4 * 65536},
                             std::size_t{4 * 65536 + 96}, std::size_t{3 * 32768 + 32506},
                             std::size_t{5 * 32768 + zip::deflate::kSlidePoint}}) {
        for (std::size_t delta : {0, 1, 2, 262, 1025}) {
            lengths.push_back(edge - delta);
            lengths.push_back(edge + delta);
        }
    }
    for (std::size_t length : lengths) {
        const std::string at = " of " + std::to_string(length) + " bytes";
        ExpectSameStreams(Bytes(text.begin(), text.begin() + length), &small, "text" + at);
        ExpectSameStreams(Bytes(random.begin(), random.begin() + length), &small, "random" + at);
    }
}

// A block ends after 32,767 symbols at most; literals only (bytes that never repeat three in a
// row) make the block ends fall at fixed places, here around the joins, and at the input's last
// literal, after which the rule is not weighed.
TEST(ThreadedStream, SameBytesAsOneThreadWhenBlocksEndAtTheJoins) {
    const StretchOptions small = SmallStretches();
    Bytes pairs;
    for (std::uint32_t i = 0; pairs.size() < 400000; ++i) {
        pairs.push_back(static_cast<std::uint8_t>(i * 7));
        pairs.push_back(static_cast<std::uint8_t>(i / 251));
    }
    for (std::size_t length :
         {std::size_t{32767 * 4}, std::size_t{32767 * 5}, std::size_t{32767 * 8},
          std::size_t{32767 * 8 + 1}, std::size_t{65536 * 4 - 32767}, pairs.size()}) {
        ExpectSameStreams(Bytes(pairs.begin(), pairs.begin() + length), &small,
                          "pairs of " + std::to_string(length) + " bytes");
    }
}

// Both ways a parse is taken over: joined where the next one met it, and carried on from its own
// last state where they never met (runs of one byte match 258 at a time, in step with where
// each parse began).
TEST(ThreadedStream, BothJoinsAndCarriedOnParsesAreTaken) {
    const struct {
        Bytes input;
        bool joins;
        bool carried_on;
    } cases[] = {
        {deflate_test::TextLike(600000, 81), true, false},
        {Bytes(600000, 'z'), false, true},
    };
    for (const auto& c : cases) {
        StretchOptions options = SmallStretches();
        Options threaded;
        threaded.helpers = 1;
        threaded.stretches = &options;
        const auto r = Compress(c.input, threaded);
        EXPECT_EQ(r.stream, Compress(c.input).stream);
        EXPECT_EQ(options.stats.joins != 0, c.joins);
        EXPECT_EQ(options.stats.carried_on != 0, c.carried_on);
    }
}

// The input arrives in short pieces: the threads read whole stretches all the same.
TEST(ThreadedStream, SameBytesWhenTheInputArrivesInPieces) {
    const Bytes input = TextWithRandomBursts(700000);
    StretchOptions options = SmallStretches();
    Options threaded;
    threaded.helpers = 3;
    threaded.stretches = &options;
    threaded.read_chunk = 1000;
    EXPECT_EQ(Compress(input, threaded).stream, Compress(input).stream);
}

// Output the archive cannot take ends the entry as it does on one thread: an error, no crash,
// the threads gone; the state then serves the next entry as a fresh one would.
TEST(ThreadedStream, FailedOutputEndsTheEntryAndLeavesTheStateReusable) {
    const Bytes input = deflate_test::TextLike(900000, 91);
    const Bytes next = deflate_test::TextLike(20000, 92);
    for (std::size_t fail_after : {std::size_t{0}, std::size_t{50000}}) {
        Harness h;
        StretchOptions options = SmallStretches();
        Options threaded;
        threaded.helpers = 2;
        threaded.stretches = &options;
        threaded.sink = deflate_test::Sink::TakesNothing;
        threaded.fail_after_bytes = fail_after;
        const auto r = Compress(h, input, threaded);
        EXPECT_EQ(r.error, zip::deflate::Error::output_not_taken);
        EXPECT_FALSE(r.stray_flush);
        EXPECT_EQ(Compress(h, next).stream, Compress(next).stream);
    }
}

TEST(ThreadedStream, StateLeftByAThreadedEntryCompressesTheNextAsAFreshOne) {
    Harness h;
    StretchOptions options = SmallStretches();
    Options threaded;
    threaded.helpers = 1;
    threaded.stretches = &options;
    const Bytes large = deflate_test::TextLike(500000, 93);
    EXPECT_EQ(Compress(h, large, threaded).stream, Compress(large).stream);
    for (const Bytes& next : {deflate_test::TextLike(3000, 94), deflate_test::TextLike(90000, 95),
                              deflate_test::RandomBytes(testdata::Seed(96), 200)}) {
        EXPECT_EQ(Compress(h, next).stream, Compress(next).stream);
    }
}

} // namespace
