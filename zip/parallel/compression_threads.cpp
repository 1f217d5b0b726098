/*
 * Lets a valid setting override the core count and otherwise clamps that count, so the result
 * stays within 1 to kMaxCompressionThreads.
 */
#include "zip/parallel/compression_threads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace zip {
namespace {

// The setting's number, or 0 for anything that is not a plain decimal within the range.
unsigned ParseThreadSetting(const char* setting) {
    if (setting == nullptr || *setting == '\0') {
        return 0;
    }
    unsigned value = 0;
    for (const char* c = setting; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return 0;
        }
        value = value * 10 + static_cast<unsigned>(*c - '0');
        // Checked after each digit, so value is at most 8 before the next multiplication and a
        // long digit string cannot overflow it.
        if (value > kMaxCompressionThreads) {
            return 0;
        }
    }
    return value;
}

} // namespace

unsigned ChooseCompressionThreads(unsigned cores, const char* setting) {
    const unsigned chosen = ParseThreadSetting(setting);
    // A setting of "0" also lands in the fallback, while "007" gives 7.
    if (chosen != 0) {
        return chosen;
    }
    // 0 cores become 1, 16 become 8.
    return std::clamp(cores, 1u, kMaxCompressionThreads);
}

unsigned CompressionThreads() {
    return ChooseCompressionThreads(std::thread::hardware_concurrency(),
                                    std::getenv("KESTRO_THREADS"));
}

} // namespace zip
