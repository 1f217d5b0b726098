// x86 processors: which carry-less multiply kernels this one can run, asked of CPUID.
#include <cpuid.h>
#include <immintrin.h>

#include "zip/crc32/fold_x86.h"
#include "zip/crc32/kernels.h"

namespace zip::crc32 {
namespace {

struct Registers {
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
};

bool Bit(unsigned value, int bit) {
    return ((value >> bit) & 1u) != 0;
}

// Leaf 1, or all zero when the processor does not have it.
Registers FeatureLeaf() {
    Registers r;
    if (__get_cpuid(1, &r.eax, &r.ebx, &r.ecx, &r.edx) == 0) {
        return {};
    }
    return r;
}

Registers ExtendedFeatureLeaf() {
    Registers r;
    if (__get_cpuid_count(7, 0, &r.eax, &r.ebx, &r.ecx, &r.edx) == 0) {
        return {};
    }
    return r;
}

__attribute__((target("xsave"))) unsigned long long EnabledStateComponents() {
    return _xgetbv(0);
}

bool HasClmul128(const Registers& leaf1) {
    return Bit(leaf1.edx, 26) /* SSE2 */ && Bit(leaf1.ecx, 1) /* PCLMULQDQ */;
}

// The instructions alone are not enough: the system must also save the 32-byte registers
// across thread switches, which it says in XCR0 (SSE and AVX state both enabled).
bool HasClmul256(const Registers& leaf1, const Registers& leaf7) {
    const bool systemSavesAvx =
        Bit(leaf1.ecx, 27) /* OSXSAVE */ && (EnabledStateComponents() & 0x6) == 0x6;
    return HasClmul128(leaf1) && systemSavesAvx && Bit(leaf1.ecx, 28) /* AVX */ &&
           Bit(leaf7.ebx, 5) /* AVX2 */ && Bit(leaf7.ecx, 10) /* VPCLMULQDQ */;
}

} // namespace

std::vector<NamedKernel> UsableKernels() {
    const Registers leaf1 = FeatureLeaf();
    std::vector<NamedKernel> kernels;
    if (HasClmul256(leaf1, ExtendedFeatureLeaf())) {
        kernels.push_back({"vpclmulqdq-256", &FoldClmul256});
    }
    if (HasClmul128(leaf1)) {
        kernels.push_back({"pclmulqdq-128", &FoldClmul128});
    }
    kernels.push_back({"table", &TableUpdate});
    return kernels;
}

} // namespace zip::crc32
