// Every stream stays byte for byte what the compressor wrote when this table was captured:
// a faster matcher or block writer that changes a single choice fails here. The table holds
// the size and a 64-bit FNV-1a digest of each stream; it is our own earlier output, never
// regenerated to make a change pass.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "tests/zip/deflate/deflate_harness.h"
#include "tests/zip/deflate/frozen_corpus.h"

namespace {

using deflate_test::Bytes;
using deflate_test::Fnv1a64;

struct Frozen {
    const char* name;
    int level;
    std::uint32_t size;
    std::uint64_t digest;
};

#include "tests/zip/deflate/frozen_output_table.inc"

const Frozen* Find(const std::string& name, int level) {
    for (const Frozen& f : kFrozen) {
        if (name == f.name && level == f.level) {
            return &f;
        }
    }
    return nullptr;
}

std::string Row(const std::string& name, int level, const Bytes& stream) {
    char row[160];
    std::snprintf(row, sizeof row, "{\"%s\", %d, %zu, 0x%016" PRIX64 "ull},", name.c_str(), level,
                  stream.size(), Fnv1a64(stream));
    return row;
}

TEST(FrozenOutput, EveryLevelWritesTheCapturedStreams) {
    for (const auto& file : deflate_test::FrozenCorpus()) {
        for (int level = 1; level <= 8; ++level) {
            const auto r = deflate_test::Compress(file.bytes, {level});
            ASSERT_EQ(r.error, zip::deflate::Error::none) << file.name << " level " << level;
            ASSERT_EQ(r.size, r.stream.size()) << file.name << " level " << level;
            const Frozen* frozen = Find(file.name, level);
            if (frozen == nullptr) {
                ADD_FAILURE() << "no captured row: " << Row(file.name, level, r.stream);
                continue;
            }
            EXPECT_EQ(r.stream.size(), frozen->size) << Row(file.name, level, r.stream);
            EXPECT_EQ(Fnv1a64(r.stream), frozen->digest) << Row(file.name, level, r.stream);
            bool ok = false;
            EXPECT_EQ(deflate_test::Inflate(r.stream, ok), file.bytes)
                << file.name << " level " << level;
            EXPECT_TRUE(ok) << file.name << " level " << level;
        }
    }
}

// The corpus is the benchmark's: its log must stay the bench's anticheat.erl.
TEST(FrozenOutput, TheLogIsTheBenchmarksLog) {
    const Bytes log = deflate_test::AntiCheatLog(5 * 1024 * 1024);
    ASSERT_EQ(log.size(), 5u * 1024 * 1024);
    EXPECT_EQ(Fnv1a64(log), kAntiCheatLogDigest) << std::hex << Fnv1a64(log);
}

} // namespace
