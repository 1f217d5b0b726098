/*
 * Checks the CRC-32 code at two levels. The first tests call zip::UpdateCrc32, which takes and
 * returns the running CRC with 0 as the start, and hold it to published values, to a bitwise
 * reference and to its own result over split input. The Crc32Kernels tests go below that and feed
 * raw registers to the kernels UsableKernels() lists, with TableUpdate as the judge. That
 * comparison rests on the tables being the last entry of the list, which one of the tests asserts.
 */
#include "zip/crc32/crc32.h"

#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <string>

#include "tests/zip/test_support.h"
#include "zip/crc32/kernels.h"

namespace {

using testsupport::Bytes;

std::uint32_t Crc(const std::string& text) {
    return zip::UpdateCrc32(0, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(Crc32, KnownValuesOfTheZipCrc) {
    struct Case {
        std::string text;
        std::uint32_t crc;
    };
    const Case cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crc(c.text), c.crc) << '"' << c.text << '"';
    }
}

TEST(Crc32, NullBytesGiveZeroWhateverTheRunningValue) {
    // A null pointer wins over both other arguments: the running value 0x12345678 is dropped and
    // the count of 10 is not read from.
    EXPECT_EQ(zip::UpdateCrc32(0, nullptr, 0), 0u);
    EXPECT_EQ(zip::UpdateCrc32(0x12345678u, nullptr, 10), 0u);
}

// The fast path folds eight bytes at a time; every length and start alignment around that width
// must agree with the bit-by-bit definition.
TEST(Crc32, EveryLengthAndAlignmentMatchesTheBitwiseDefinition) {
    // The largest start is 7 and the longest length 4096, so the furthest read ends at byte 4103
    // of 4112.
    const Bytes data = ziptest::RandomBytes(testdata::Seed(20240305), 4096 + 16);
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 1000u, 4096u}) {
            // The reference takes a whole Bytes, hence the copy. The call under test reads in
            // place, so its address really moves through eight consecutive alignments.
            const Bytes piece(data.begin() + static_cast<std::ptrdiff_t>(start),
                              data.begin() + static_cast<std::ptrdiff_t>(start + length));
            EXPECT_EQ(zip::UpdateCrc32(0, data.data() + start, length),
                      ziptest::ReferenceCrc32(piece))
                << "start " << start << " length " << length;
        }
    }
}

TEST(Crc32, RunsInPiecesGiveTheValueOfOneRun) {
    const std::uint32_t seed = 77;
    const Bytes data = ziptest::RandomBytes(testdata::Seed(seed), 100000);
    const std::uint32_t whole = zip::UpdateCrc32(0, data.data(), data.size());
    std::mt19937 rng(seed);
    for (int round = 0; round < 20; ++round) {
        std::uint32_t crc = 0;
        std::size_t at = 0;
        while (at < data.size()) {
            // A draw of 0 is allowed: an empty piece at a valid address must hand the running
            // value back unchanged. The min() cuts the last piece to what is left.
            const std::size_t n = std::min<std::size_t>(rng() % 20000, data.size() - at);
            crc = zip::UpdateCrc32(crc, data.data() + at, n);
            at += n;
        }
        EXPECT_EQ(crc, whole) << "seed " << seed << " round " << round;
    }
}

// Every kernel this processor can run must give the tables' register, from any register, at
// any length and start: the folding paths have thresholds, lane widths and tails to get wrong.
class Crc32Kernels : public ::testing::Test {
protected:
    // Drops the last entry, so the list must not be empty and must end with the tables. Where the
    // tables are the sole choice the result is empty and the callers' loops compare nothing.
    static std::vector<zip::crc32::NamedKernel> Folding() {
        std::vector<zip::crc32::NamedKernel> kernels = zip::crc32::UsableKernels();
        kernels.pop_back(); // the tables themselves, the judge
        for (const auto& k : kernels) {
            std::cout << "testing kernel " << k.name << '\n';
        }
        return kernels;
    }

    // A failed ASSERT returns from this helper alone, so the calling loops carry on with the next
    // case.
    static void ExpectAgreement(const zip::crc32::NamedKernel& kernel, std::uint32_t reg,
                                const std::uint8_t* bytes, std::size_t count,
                                const std::string& where) {
        ASSERT_EQ(kernel.run(reg, bytes, count), zip::crc32::TableUpdate(reg, bytes, count))
            << kernel.name << ' ' << where;
    }
};

TEST_F(Crc32Kernels, TheTablesAreAlwaysThereAsTheLastChoice) {
    const auto kernels = zip::crc32::UsableKernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(kernels.back().run, &zip::crc32::TableUpdate);
}

TEST_F(Crc32Kernels, EveryLengthUpToOneKibibyteAtFourAlignments) {
    const Bytes data = ziptest::RandomBytes(testdata::Seed(1951), 1024 + 4);
    for (const auto& kernel : Folding()) {
        for (std::size_t start = 0; start < 4; ++start) {
            for (std::size_t length = 0; length <= 1024; ++length) {
                // All ones is the register a CRC-32 starts from.
                ExpectAgreement(kernel, 0xFFFFFFFFu, data.data() + start, length,
                                "start " + std::to_string(start) + " length " +
                                    std::to_string(length));
            }
        }
    }
}

TEST_F(Crc32Kernels, RandomLengthsAlignmentsAndRegistersUpToFourKibibytes) {
    // A new seed on each run, printed and repeated in the failure message so that a failing case
    // can be replayed. The generator is not restarted for each kernel, so a round's numbers also
    // depend on how many kernels ran before it.
    const std::uint32_t seed = std::random_device{}();
    std::cout << "seed " << seed << '\n';
    std::mt19937 rng(seed);
    const Bytes data = ziptest::RandomBytes(testdata::Seed(seed), 4096 + 64);
    for (const auto& kernel : Folding()) {
        for (int round = 0; round < 3000; ++round) {
            const std::size_t start = rng() % 64;
            const std::size_t length = rng() % 4097;
            const std::uint32_t reg = rng();
            ExpectAgreement(kernel, reg, data.data() + start, length,
                            "seed " + std::to_string(seed) + " round " + std::to_string(round));
        }
    }
}

TEST_F(Crc32Kernels, LargeBuffersAtOddLengthsAndStarts) {
    const std::uint32_t seed = 20261214;
    const Bytes data = ziptest::RandomBytes(testdata::Seed(seed), (8u << 20) + 64);
    for (const auto& kernel : Folding()) {
        for (std::size_t start : {0u, 1u, 3u, 17u}) {
            // The extra 45 bytes leave a 13-byte tail after steps of sixteen. With the largest
            // start, 17, the read ends 62 bytes past 8 MiB, inside the 64 spare bytes.
            for (std::size_t length : {std::size_t{1} << 20, (std::size_t{8} << 20) + 45}) {
                ExpectAgreement(
                    kernel, 0x5EEDC0DEu ^ static_cast<std::uint32_t>(start), data.data() + start,
                    length, "start " + std::to_string(start) + " length " + std::to_string(length));
            }
        }
    }
}

} // namespace
