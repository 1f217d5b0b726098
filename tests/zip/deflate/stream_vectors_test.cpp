// Exact streams and symbol sequences worked out by hand from the matching rules.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "tests/zip/deflate/deflate_harness.h"
#include "tests/zip/deflate/stream_trace.h"

namespace {

using deflate_test::Bytes;
using deflate_test::Compress;
using deflate_test::FromString;
using deflate_test::Symbol;

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Adds up what each output call offered, a tally kept apart from both the reported size and the
// collected stream, so the three can be checked against one another.
std::uint32_t BytesHandedOn(const deflate_test::Result& r) {
    std::uint32_t total = 0;
    for (const auto& call : r.calls) {
        total += call.count;
    }
    return total;
}

TEST(StreamVectors, SmallEntriesGiveTheirExactBytes) {
    const Bytes random100 = deflate_test::RandomBytes(testdata::Seed(100), 100);
    // Bits fill each byte from the lowest up. The empty entry is final bit 1, type 01 and seven
    // zero bits: 03 00. For 0x61 the fixed code is 0x30 + 0x61 = 0x91, sent highest bit first
    // after the same three header bits: 4B 04 00. The stored block has its length 0x0064 and then
    // the complement 0xFF9B, both low byte first.
    struct {
        const char* name;
        Bytes input;
        Bytes expected;
    } const cases[] = {
        {"empty: one fixed last block with only end-of-block", {}, {0x03, 0x00}},
        {"one byte a: fixed block, literal and end-of-block", {0x61}, {0x4B, 0x04, 0x00}},
        {"100 random bytes: one stored last block", random100,
         Cat({0x01, 0x64, 0x00, 0x9B, 0xFF}, random100)},
    };
    for (const auto& c : cases) {
        const auto r = Compress(c.input);
        EXPECT_EQ(r.stream, c.expected) << c.name;
        EXPECT_EQ(r.size, c.expected.size()) << c.name;
        EXPECT_EQ(r.error, zip::deflate::Error::none) << c.name;
    }
}

TEST(StreamVectors, StoredLastBlockHandsItsDataOnSeparately) {
    const Bytes random100 = deflate_test::RandomBytes(testdata::Seed(100), 100);
    const auto r = Compress(random100);
    // One byte with the block header and its padding, four with the length and its complement,
    // then the 100 data bytes. The count is asserted first because the lines below index the
    // calls.
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0].count, 1u);
    EXPECT_EQ(r.calls[1].count, 4u);
    EXPECT_EQ(r.calls[2].count, 100u);
}

TEST(StreamVectors, CompressedSizeEqualsTheBytesHandedOn) {
    const Bytes inputs[] = {{},
                            {0x61},
                            deflate_test::RandomBytes(testdata::Seed(5), 100000),
                            deflate_test::TextLike(150000, 6),
                            Bytes(70000, 0x41)};
    for (const Bytes& input : inputs) {
        for (int level = 1; level <= 8; ++level) {
            const auto r = Compress(input, {level});
            EXPECT_EQ(r.size, BytesHandedOn(r)) << input.size() << " at level " << level;
            EXPECT_EQ(r.size, r.stream.size());
        }
    }
}

struct SymbolCase {
    const char* name;
    Bytes input;
    std::vector<Symbol> symbols;
};

std::vector<Symbol> Literals(const std::string& text) {
    std::vector<Symbol> out;
    // Unsigned, so that a byte above 127 can't turn negative and collide with the -1 that marks a
    // match.
    for (unsigned char c : text) {
        out.push_back(Symbol::Lit(c));
    }
    return out;
}

std::vector<Symbol> Join(std::vector<Symbol> a, const std::vector<Symbol>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(StreamVectors, SmallStringsGiveTheirSymbolSequences) {
    // In "xabcabc" the repeat at position 4 finds its source at 1, distance 3. In "aaaa" position
    // 1 could only copy from 0, and at position 2 just two bytes are left, too few for a match.
    // With ten, position 2 copies from 1 and takes the remaining 8.
    const SymbolCase cases[] = {
        {"the string at position 0 is no match source", FromString("abcabc"), Literals("abcabc")},
        {"four bytes a", FromString("aaaa"), Literals("aaaa")},
        {"one match of 3 at distance 3", FromString("xabcabc"),
         Join(Literals("xabc"), {Symbol::Match(3, 3)})},
        {"ten bytes a", FromString("aaaaaaaaaa"), Join(Literals("aa"), {Symbol::Match(8, 1)})},
    };
    for (const SymbolCase& c : cases) {
        const auto r = Compress(c.input);
        const auto trace = deflate_test::TraceStream(r.stream);
        ASSERT_TRUE(trace.ok) << c.name << ": " << trace.error;
        ASSERT_EQ(trace.blocks.size(), 1u) << c.name;
        EXPECT_EQ(trace.blocks[0].type, 1) << c.name;
        EXPECT_EQ(deflate_test::AllSymbols(trace), c.symbols) << c.name;
    }
}

// Q, a, b, c, then `gap` digits, then a, b, c, Z.
Bytes FarRepeat(std::size_t gap) {
    // Q keeps the first abc off position 0, which is no match source. The second abc starts at gap
    // + 4, so its distance is gap + 3, and Z ends the match at three bytes.
    std::string text = "Qabc";
    for (std::size_t i = 0; i < gap; ++i) {
        text += static_cast<char>('0' + i % 10);
    }
    return FromString(text + "abcZ");
}

TEST(StreamVectors, ThreeByteMatchFartherThan4096IsDropped) {
    // The limit is inclusive: gap 4093 gives distance 4096 and a match, gap 4094 gives 4097 and
    // literals.
    struct {
        std::size_t gap;
        std::vector<Symbol> tail;
    } const cases[] = {
        {5000, Literals("abcZ")},
        {3000, {Symbol::Match(3, 3003), Symbol::Lit('Z')}},
        {4093, {Symbol::Match(3, 4096), Symbol::Lit('Z')}},
        {4094, Literals("abcZ")},
    };
    for (const auto& c : cases) {
        const auto r = Compress(FarRepeat(c.gap));
        const auto trace = deflate_test::TraceStream(r.stream);
        ASSERT_TRUE(trace.ok) << trace.error;
        EXPECT_EQ(trace.output, FarRepeat(c.gap));
        const auto all = deflate_test::AllSymbols(trace);
        // Keeps the iterator below from reaching back before the first symbol. Only the tail is
        // compared, since the digits yield matches of their own.
        ASSERT_GE(all.size(), c.tail.size());
        EXPECT_EQ(std::vector<Symbol>(all.end() - static_cast<long>(c.tail.size()), all.end()),
                  c.tail)
            << "gap " << c.gap;
    }
}

} // namespace
