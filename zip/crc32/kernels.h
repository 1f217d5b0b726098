#pragma once
// The interchangeable ways of computing CRC-32. Each works on the raw register (preset and final
// inversion left to UpdateCrc32), so one can hand its register to another part way through.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zip::crc32 {

using Kernel = std::uint32_t (*)(std::uint32_t reg, const std::uint8_t* bytes, std::size_t count);

struct NamedKernel {
    const char* name;
    Kernel run;
};

// Slicing by eight tables: runs anywhere, and judges the others in the tests.
std::uint32_t TableUpdate(std::uint32_t reg, const std::uint8_t* bytes, std::size_t count);

// The kernels this build holds that this processor can run, fastest first; the table is last.
std::vector<NamedKernel> UsableKernels();

} // namespace zip::crc32
