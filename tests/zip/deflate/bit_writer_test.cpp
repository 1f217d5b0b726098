// The bit writer's packing, its flush points and its output failure handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/zip/deflate/deflate_harness.h"
#include "zip/deflate/bit_writer_inline.h"
#include "zip/deflate/deflate_internal.h"

namespace zd = zip::deflate;
using deflate_test::Bytes;

namespace {

// A compressor state wired to a buffer and a flush callback that takes everything. The state keeps
// this object's address, so a Writer has to stay where it was constructed.
struct Writer {
    // bits_init() is told of `capacity` bytes while the buffer has 16 more, filled with 0xEE.
    // Tests look for a changed guard byte there to detect a write past the end.
    explicit Writer(std::uint32_t capacity = 16384, bool flush_allowed = true)
        : state(std::make_unique<zd::CompressorState>()), buffer(capacity + 16, 0xEE) {
        state->error = zip::deflate::Error::none;
        state->writer = this;
        state->flush_output = &Writer::Flush;
        zd::bits_init(state.get(), buffer.data(), capacity, flush_allowed);
    }
    // Reports full success by returning the original count and setting *count to 0, so the count
    // has to be saved first. Both records copy the bytes, because the writer fills the same buffer
    // again after a flush.
    static std::uint32_t Flush(void* writer, const std::uint8_t* data, std::uint32_t* count) {
        auto* w = static_cast<Writer*>(writer);
        w->calls.emplace_back(data, data + *count);
        w->out.insert(w->out.end(), data, data + *count);
        const std::uint32_t n = *count;
        *count = 0;
        return n;
    }
    std::unique_ptr<zd::CompressorState> state;
    Bytes buffer;
    Bytes out;
    std::vector<Bytes> calls;
};

// Each put is a value and its bit count; `expected` is the output once the last byte has been
// padded.
struct PutCase {
    const char* name;
    std::vector<std::pair<std::uint32_t, int>> puts;
    Bytes expected;
};

TEST(BitWriter, PacksEarlierBitsIntoLowerPositions) {
    // In the last case 0x1234 fills bits 0 to 14, 0x5678 shifted by 15 gives 0x2B3C0000 and the
    // final 1 lands on bit 30. The sum is 0x6B3C1234, which leaves low byte first as 34 12 3C 6B.
    const PutCase cases[] = {
        {"3 in 3 bits then 0 in 7", {{3, 3}, {0, 7}}, {0x03, 0x00}},
        {"1 in 1 bit twice", {{1, 1}, {1, 1}}, {0x03}},
        {"nothing", {}, {}},
        {"16 bits stay until aligned", {{0xFF, 8}, {0x01, 8}}, {0xFF, 0x01}},
        {"17 bits cross the word", {{0x7FFF, 15}, {0x3, 2}}, {0xFF, 0xFF, 0x01}},
        {"15-bit codes back to back",
         {{0x1234, 15}, {0x5678, 15}, {0x1, 1}},
         {0x34, 0x12, 0x3C, 0x6B}},
    };
    for (const PutCase& c : cases) {
        Writer w;
        for (auto [value, n] : c.puts) {
            zd::bits_put(w.state.get(), value, n);
        }
        // With flushing allowed, aligning also hands the pending bytes on, so `out` is complete
        // from here.
        zd::bits_align(w.state.get());
        EXPECT_EQ(w.out, c.expected) << c.name;
        EXPECT_EQ(w.state->bits.bit_count, 0) << c.name;
        EXPECT_EQ(w.state->bits.bits_total % 8, 0u) << c.name;
        // The total includes the padding: 3 and 7 bits make 10, but count as 16 after the
        // alignment.
        EXPECT_EQ(w.state->bits.bits_total, 8 * c.expected.size()) << c.name;
        EXPECT_EQ(w.state->error, zip::deflate::Error::none) << c.name;
    }
}

TEST(BitWriter, RejectsBitCountsOutsideOneToFifteen) {
    // Each count gets a Writer of its own, so an error left by one cannot pass for the error of
    // the next.
    for (int n : {0, 16, -1}) {
        Writer w;
        zd::bits_put(w.state.get(), 0, n);
        ASSERT_NE(w.state->error, zip::deflate::Error::none);
        EXPECT_EQ(w.state->error, zip::deflate::Error::invalid_bit_count) << n;
    }
}

TEST(BitWriter, ReversesTheLowBits) {
    // 0x12 in five bits is 10010 and reads backwards as 01001, or 0x09. The 0xF0 case shows that
    // bits above the count are ignored: its low four bits are all zero.
    struct {
        std::uint32_t value;
        int n;
        std::uint32_t expected;
    } const cases[] = {{0x1, 1, 0x1},        {0x1, 5, 0x10},    {0x3, 3, 0x6}, {0x12, 5, 0x09},
                       {0x7FFF, 15, 0x7FFF}, {0x1, 15, 0x4000}, {0xF0, 4, 0x0}};
    for (const auto& c : cases) {
        EXPECT_EQ(zd::bits_reverse(c.value, c.n), c.expected) << c.value << "/" << c.n;
    }
}

TEST(BitWriter, StoredBytesGoStraightFromTheSourceAfterTheirHeader) {
    Writer w;
    const Bytes data = deflate_test::RandomBytes(testdata::Seed(7), 100);
    // The value 1 in three bits is the header of a stored block that is also the last: the final
    // flag set, then block type 00.
    zd::bits_put(w.state.get(), 1, 3);
    zd::bits_copy_stored(w.state.get(), data.data(), 100);
    // The alignment hands on the header byte, then LEN and NLEN leave the buffer just before
    // the data.
    ASSERT_EQ(w.calls.size(), 3u);
    EXPECT_EQ(w.calls[0], (Bytes{0x01}));
    // LEN is 100, or 0x0064, and NLEN its complement 0xFF9B, both low byte first. With the header
    // byte and the data that makes 1 + 4 + 100 = 105 bytes.
    EXPECT_EQ(w.calls[1], (Bytes{0x64, 0x00, 0x9B, 0xFF}));
    EXPECT_EQ(w.calls[2], data);
    EXPECT_EQ(w.state->bits.bits_total, 8u * 105);
    EXPECT_EQ(w.state->bits.pending, 0u);
}

TEST(BitWriter, HandsTheBufferOnOnlyWhenTheNextBytesDoNotFit) {
    {
        // A two-byte write with 16,383 pending hands them on first.
        Writer w(16384, false);
        zd::CompressorState* s = w.state.get();
        zd::bits_put(s, 0x5A, 8);
        // With flushing disallowed, aligning leaves its byte pending. This single byte makes the
        // count odd, and the two-byte writes that follow keep it odd; without it the count would
        // step from 16382 to 16384.
        zd::bits_align(s);
        while (s->bits.pending < 16383) {
            zd::bits_put(s, 0xA5, 8);
        }
        ASSERT_EQ(s->bits.pending, 16383u);
        EXPECT_TRUE(w.calls.empty());
        zd::bits_put(s, 0x3C, 8);
        // The first put above only fills the held word to 16 bits, which stay there. The next one
        // exceeds 16 and forces the two-byte write, which cannot fit after 16383 bytes.
        while (w.calls.empty() && s->bits.pending < 16384) {
            zd::bits_put(s, 0x3C, 8);
        }
        ASSERT_EQ(w.calls.size(), 1u);
        EXPECT_EQ(w.calls[0].size(), 16383u);
        EXPECT_EQ(s->bits.pending, 2u);
    }
    {
        // A one-byte write with 16,384 pending hands them on first; 16,383 leave room for it.
        Writer w(16384, false);
        zd::CompressorState* s = w.state.get();
        while (s->bits.pending < 16384) {
            zd::bits_put(s, 0xA5, 8);
        }
        ASSERT_EQ(s->bits.pending, 16384u);
        EXPECT_TRUE(w.calls.empty());
        // A word leaves only when a put exceeds 16 bits, so the put that brought the count to
        // 16384 left eight bits behind. They are the single byte the alignment has to write.
        ASSERT_EQ(s->bits.bit_count, 8);
        zd::bits_align(s);
        ASSERT_EQ(w.calls.size(), 1u);
        EXPECT_EQ(w.calls[0].size(), 16384u);
        EXPECT_EQ(s->bits.pending, 1u);
    }
}

TEST(BitWriter, NeverWritesPastItsBuffer) {
    Writer w(64, false);
    zd::CompressorState* s = w.state.get();
    // Counts run from 1 to 15 and round again, about 10,000 bytes in all, so the 64-byte buffer
    // fills well over a hundred times at changing bit positions. The bytes themselves are not
    // compared.
    for (int i = 0; i < 10000; ++i) {
        zd::bits_put(s, static_cast<std::uint32_t>(i) & 0x7FF, 1 + i % 15);
        ASSERT_LE(s->bits.pending, 64u);
    }
    zd::bits_align(s);
    for (std::size_t i = 64; i < w.buffer.size(); ++i) {
        ASSERT_EQ(w.buffer[i], 0xEE) << "byte " << i << " past the buffer was written";
    }
}

TEST(BitWriter, InMemoryStoredBlockThatDoesNotFitIsLeftOutWithAnError) {
    Writer w(50, false);
    const Bytes data = deflate_test::RandomBytes(testdata::Seed(3), 100);
    zd::bits_put(w.state.get(), 1, 3);
    zd::bits_copy_stored(w.state.get(), data.data(), 100);
    ASSERT_NE(w.state->error, zip::deflate::Error::none);
    EXPECT_EQ(w.state->error, zip::deflate::Error::buffer_too_small);
    // The header byte, LEN and NLEN fit and stay in the buffer; the 100 data bytes are left out as
    // a whole. The bit total still counts them, so it tells the size the block would have needed.
    EXPECT_EQ(w.state->bits.pending, 5u);
    EXPECT_EQ(w.state->bits.bits_total, 8u * 105);
    for (std::size_t i = 50; i < w.buffer.size(); ++i) {
        ASSERT_EQ(w.buffer[i], 0xEE);
    }
}

TEST(BitWriter, InMemoryStoredBlockThatFitsIsCopiedIntoTheBuffer) {
    Writer w(200, false);
    const Bytes data = deflate_test::RandomBytes(testdata::Seed(4), 100);
    zd::bits_put(w.state.get(), 1, 3);
    zd::bits_copy_stored(w.state.get(), data.data(), 100);
    EXPECT_EQ(w.state->error, zip::deflate::Error::none);
    EXPECT_TRUE(w.calls.empty());
    ASSERT_EQ(w.state->bits.pending, 105u);
    // The data starts after the header byte and the four length bytes.
    EXPECT_EQ(Bytes(w.buffer.begin() + 5, w.buffer.begin() + 105), data);
}

// A coded block's bits are appended whole words at a time where the buffer has room: after any
// number of bits held, and across the buffer's end, the bytes, the places the buffer is handed on
// and the bits counted must be those of putting the same bits a byte at a time.
TEST(BitWriter, AppendedBitsLandAndFlushAsBitByBitPuts) {
    const Bytes bits = deflate_test::RandomBytes(testdata::Seed(5), 700);
    // The lengths sit on both sides of the 16, 64 and 128-bit marks, and 8 * 700 - 3 ends inside
    // the last byte.
    const std::uint32_t lengths[] = {0, 1, 15, 16, 63, 64, 65, 127, 129, 8 * 700 - 3, 8 * 700};
    const std::uint32_t capacities[] = {64, 67, 100, 16384};
    for (const std::uint32_t capacity : capacities) {
        // The 15-bit put comes first, so these rounds leave 15, then 16, then 1 to 14 bits held
        // when the appending starts.
        for (int held = 0; held < 16; ++held) {
            for (const std::uint32_t length : lengths) {
                Writer by_bytes(capacity);
                Writer appended(capacity);
                for (Writer* w : {&by_bytes, &appended}) {
                    zd::bits_put(w->state.get(), 0x5A5Au & ((1u << 15) - 1), 15);
                    // bits_put() rejects a count of 0, so nothing is put when no extra bits are
                    // wanted.
                    if (held != 0) {
                        zd::bits_put(w->state.get(), 0x2D & ((1u << held) - 1), held);
                    }
                }
                for (std::uint32_t at = 0; at < length; at += 8) {
                    const int n = static_cast<int>(std::min<std::uint32_t>(8, length - at));
                    zd::bits_put(by_bytes.state.get(), bits[at / 8] & ((1u << n) - 1), n);
                }
                // The state is read only after Finish(), once the sink is done with it.
                zd::BitSink sink(appended.state.get());
                sink.PutBits(bits.data(), length);
                sink.Finish();
                const std::string where = "capacity " + std::to_string(capacity) + ", " +
                                          std::to_string(held) + " held, " +
                                          std::to_string(length) + " bits";
                // Compared before the alignment, which rounds both totals up to whole bytes and
                // could hide a difference of a few bits.
                EXPECT_EQ(appended.state->bits.bits_total, by_bytes.state->bits.bits_total)
                    << where;
                for (Writer* w : {&by_bytes, &appended}) {
                    zd::bits_align(w->state.get());
                }
                EXPECT_EQ(appended.calls, by_bytes.calls) << where;
                EXPECT_EQ(appended.out, by_bytes.out) << where;
                for (std::size_t i = capacity; i < appended.buffer.size(); ++i) {
                    ASSERT_EQ(appended.buffer[i], 0xEE) << where << ": byte " << i;
                }
            }
        }
    }
}

} // namespace
