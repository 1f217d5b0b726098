#include "zip/crc32/crc32.h"

#include "zip/crc32/kernels.h"

namespace zip {
namespace {

// Chosen once, on first use, from what the processor offers; the first use may come from any
// of the compressing threads, which the initialisation of a local static makes safe.
crc32::Kernel FastestKernel() {
    static const crc32::Kernel kernel = crc32::UsableKernels().front().run;
    return kernel;
}

} // namespace

std::uint32_t UpdateCrc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
    if (bytes == nullptr) {
        return 0;
    }
    return ~FastestKernel()(~crc, bytes, count);
}

} // namespace zip
