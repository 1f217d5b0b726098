// compress() allocates nothing: the state is made once and every entry reuses it.
// compress_parallel() allocates what it reads ahead and what its helpers need, by the stretch and
// by the helper, never by the byte.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tests/zip/deflate/deflate_harness.h"
#include "zip/deflate/deflate.h"
#include "zip/deflate/parse_record.h"

// Counting replacements of the global allocation functions. GCC cannot see that the replaced
// operator new is malloc, hence the warning is turned off for this file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

// Counts a call only while g_counting is on, then takes the memory from malloc. A request for 0
// bytes becomes 1, since malloc(0) may return null and that would end in bad_alloc.
void* operator new(std::size_t size) {
    if (g_counting) {
        ++g_allocations;
    }
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

namespace zd = zip::deflate;

struct Fixed {
    const deflate_test::Bytes* input;
    std::size_t offset;
    std::uint8_t* out;
    std::size_t out_size;
};

// Hands over the smaller of `max` and what is left, so it returns 0 once the input is used up. The
// check of n keeps memcpy from getting the null pointer that an empty vector's data() may return.
std::uint32_t Read(void* source, std::uint8_t* dest, std::uint32_t max) {
    auto* f = static_cast<Fixed*>(source);
    const std::size_t n = std::min<std::size_t>(max, f->input->size() - f->offset);
    if (n != 0) {
        std::memcpy(dest, f->input->data() + f->offset, n);
    }
    f->offset += n;
    return static_cast<std::uint32_t>(n);
}

// Appends to memory the test set aside before counting began, so the callback adds no allocation
// of its own. `out` must have room for the whole stream: its size is not known here.
std::uint32_t Flush(void* writer, const std::uint8_t* data, std::uint32_t* count) {
    auto* f = static_cast<Fixed*>(writer);
    std::memcpy(f->out + f->out_size, data, *count);
    f->out_size += *count;
    const std::uint32_t n = *count;
    *count = 0;
    return n;
}

TEST(Allocation, CompressingAllocatesNothing) {
    const deflate_test::Bytes inputs[] = {deflate_test::TextLike(300000, 1),
                                          deflate_test::RandomBytes(testdata::Seed(2), 100000),
                                          {}};
    const zd::StatePtr state = zd::new_state();
    deflate_test::Bytes buffer(16384);
    deflate_test::Bytes out(400000);
    for (const auto& input : inputs) {
        for (int level = 1; level <= 8; ++level) {
            Fixed f{&input, 0, out.data(), 0};
            g_allocations = 0;
            g_counting = true;
            const zd::Result r =
                zd::compress(*state, level, {Read, &f}, {Flush, &f, buffer.data(), 16384});
            g_counting = false;
            EXPECT_EQ(g_allocations, 0) << "level " << level;
            EXPECT_EQ(r.size, f.out_size);
            EXPECT_EQ(r.error, zd::Error::none);
        }
    }
}

// The allocations of one compress_parallel() call, its stream checked against compress()'s.
long ParallelAllocations(const deflate_test::Bytes& input, int level, unsigned helpers) {
    const zd::StatePtr state = zd::new_state();
    deflate_test::Bytes buffer(16384);
    deflate_test::Bytes out(input.size() + input.size() / 8 + 1024);
    Fixed f{&input, 0, out.data(), 0};
    g_allocations = 0;
    g_counting = true;
    const zd::Result r = zd::compress_parallel(*state, level, {Read, &f},
                                               {Flush, &f, buffer.data(), 16384}, helpers);
    g_counting = false;
    EXPECT_EQ(r.error, zd::Error::none);
    EXPECT_EQ(r.size, f.out_size);
    return g_allocations;
}

TEST(Allocation, ParallelCompressingAllocatesOnlyWhereItSharesTheParse) {
    const deflate_test::Bytes large = deflate_test::TextLike(6 << 20, 3);
    // Left to compress(): nothing.
    EXPECT_EQ(ParallelAllocations(large, 8, 0), 0) << "no helpers";
    EXPECT_EQ(ParallelAllocations(large, 3, 4), 0) << "a greedy level";
    // Shared: a few allocations for each stretch (its chunk of input, its record and
    // the chunk list of its reader), so doubling the input adds only the new stretches' share.
    const deflate_test::Bytes half(large.begin(), large.begin() + (3 << 20));
    const long half_count = ParallelAllocations(half, 8, 2);
    const long whole_count = ParallelAllocations(large, 8, 2);
    const long added_stretches = (3 << 20) / zd::StretchOptions{}.stretch_bytes;
    EXPECT_GT(half_count, 0);
    EXPECT_LE(whole_count - half_count, 10 * added_stretches);
}

} // namespace
