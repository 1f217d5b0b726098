// Failures are recorded in `error` and the entry still ends cleanly: output the archive cannot
// take, and levels without a row.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/zip/deflate/deflate_harness.h"

namespace {

using deflate_test::Bytes;
using deflate_test::Compress;
using deflate_test::Harness;
using deflate_test::Options;
using deflate_test::Sink;

// Bytes offered by all calls but the last, which is the one that failed.
std::uint32_t OfferedBeforeLastCall(const deflate_test::Result& r) {
    std::uint32_t total = 0;
    for (std::size_t i = 0; i + 1 < r.calls.size(); ++i) {
        total += r.calls[i].count;
    }
    return total;
}

TEST(OutputFailure, FailedOrShortWritesFailTheEntryAndStopTheOutput) {
    const Bytes text = deflate_test::TextLike(300000, 1);
    const Bytes random = deflate_test::RandomBytes(testdata::Seed(2), 120000);
    struct {
        const char* name;
        const Bytes* input;
        Sink sink;
        std::size_t fail_after;
    } const cases[] = {
        {"text, nothing written", &text, Sink::TakesNothing, 0},
        {"text, writes fail after 20,000 bytes", &text, Sink::TakesNothing, 20000},
        {"text, short write", &text, Sink::TakesHalf, 0},
        {"random, nothing written", &random, Sink::TakesNothing, 0},
        {"random, stored data write fails", &random, Sink::TakesNothing, 5},
        {"random, short write", &random, Sink::TakesHalf, 0},
        {"empty entry, nothing written", nullptr, Sink::TakesNothing, 0},
    };
    for (const auto& c : cases) {
        Options options;
        options.sink = c.sink;
        options.fail_after_bytes = c.fail_after;
        const Bytes input = c.input ? *c.input : Bytes{};
        const auto r = Compress(input, options);
        ASSERT_NE(r.error, zip::deflate::Error::none) << c.name;
        EXPECT_EQ(r.error, zip::deflate::Error::output_not_taken) << c.name;
        EXPECT_FALSE(r.stray_flush) << c.name;
        ASSERT_FALSE(r.calls.empty()) << c.name;
        // After the failing write nothing more is offered; the calls before it all succeeded.
        EXPECT_EQ(OfferedBeforeLastCall(r),
                  r.stream.size() - (c.sink == Sink::TakesHalf ? r.calls.back().count / 2 : 0))
            << c.name;
        for (const auto& call : r.calls) {
            EXPECT_LE(call.count, 65536u) << c.name;
        }
    }
}

// A full disk early in a large log must end the entry at once, not after the whole input was
// read and compressed for nothing.
TEST(OutputFailure, StopsReadingOnceTheOutputFailed) {
    const Bytes text = deflate_test::TextLike(8 << 20, 5);
    const Bytes random = deflate_test::RandomBytes(testdata::Seed(6), 8 << 20);
    for (const Bytes* input : {&text, &random}) {
        Harness h;
        Options options;
        options.sink = Sink::TakesNothing;
        options.fail_after_bytes = 20000;
        const auto r = Compress(h, *input, options);
        ASSERT_EQ(r.error, zip::deflate::Error::output_not_taken);
        // The window holds 64 KiB: beyond the data that produced the 20,000 bytes, no more
        // than a window's worth may be read.
        EXPECT_LT(h.read_offset, std::size_t{1} << 20) << (input == &text ? "text" : "random");
    }
}

TEST(OutputFailure, TheNextEntryOnTheSameStateIsWhole) {
    Harness h;
    Options failing;
    failing.sink = Sink::TakesNothing;
    const Bytes input = deflate_test::TextLike(100000, 3);
    ASSERT_NE(Compress(h, input, failing).error, zip::deflate::Error::none);
    const auto r = Compress(h, input);
    EXPECT_EQ(r.error, zip::deflate::Error::none);
    EXPECT_EQ(r.stream, Compress(input).stream);
}

TEST(BadLevel, LevelsWithoutARowFailWithoutReadingOrWriting) {
    for (int level : {0, 9, -1, 10, 1000}) {
        Harness h;
        Options options;
        options.level = level;
        const auto r = Compress(h, deflate_test::TextLike(5000, 4), options);
        ASSERT_NE(r.error, zip::deflate::Error::none) << level;
        EXPECT_EQ(r.error, zip::deflate::Error::bad_level) << level;
        EXPECT_EQ(r.size, 0u) << level;
        EXPECT_TRUE(r.calls.empty()) << level;
        EXPECT_EQ(h.read_offset, 0u) << level;

        const auto good = Compress(h, deflate_test::FromString("abc"));
        EXPECT_EQ(good.error, zip::deflate::Error::none) << level;
        bool ok = false;
        EXPECT_EQ(deflate_test::Inflate(good.stream, ok), deflate_test::FromString("abc"));
        EXPECT_TRUE(ok);
    }
}

// kdeflate prints these after a file's name: each error has words of its own, never the fallback
// of a value the switch forgot, and none leaks a name from the code.
TEST(ErrorText, EveryErrorSaysWhatHappenedInItsOwnWords) {
    namespace zd = zip::deflate;
    const std::string fallback = zd::error_text(static_cast<zd::Error>(255));
    std::set<std::string> seen;
    for (int e = 0; e <= static_cast<int>(zd::Error::stretch_not_shared); ++e) {
        const std::string text = zd::error_text(static_cast<zd::Error>(e));
        EXPECT_NE(text, fallback) << e;
        EXPECT_TRUE(seen.insert(text).second) << e << ": " << text;
        EXPECT_EQ(text.find('_'), std::string::npos) << text;
        EXPECT_EQ(text.find('<'), std::string::npos) << text;
    }
}

} // namespace
