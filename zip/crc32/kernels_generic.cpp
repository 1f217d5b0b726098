// Processors without a carry-less multiply path in this build: the tables alone.
#include "zip/crc32/kernels.h"

namespace zip::crc32 {

std::vector<NamedKernel> UsableKernels() {
    return {{"table", &TableUpdate}};
}

} // namespace zip::crc32
