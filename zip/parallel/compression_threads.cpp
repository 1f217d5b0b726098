/*
 * Settles the number of compression threads from the environment or, failing that, from the
 * machine's cores. The parser answers 0 both for malformed text and for a written zero, so the
 * chooser treats either as a refusal, falls back on the cores and words the problem.
 */
#include "zip/parallel/compression_threads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace zip {

unsigned ParseThreadCount(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit, so value is at most 64 before the next one and the largest
        // result, 64 * 10 + 9 = 649, cannot overflow however long the text.
        if (value > kMaxCompressionThreads) {
            return 0;
        }
    }
    return value;
}

ThreadChoice ChooseCompressionThreads(unsigned cores, const char* setting) {
    ThreadChoice choice;
    // Set but empty is taken as unset, as shells leave it.
    if (setting != nullptr && *setting == '\0') {
        setting = nullptr;
    }
    if (setting != nullptr) {
        choice.threads = ParseThreadCount(setting);
        if (choice.threads != 0) {
            return choice;
        }
    }
    choice.threads = std::clamp(cores, 1u, kMaxCompressionThreads);
    // Still non-null only when the text was refused above, so an unset or empty setting reports no
    // problem.
    if (setting != nullptr) {
        const std::string count = std::to_string(choice.threads);
        choice.problem = "KESTRO_THREADS=\"" + std::string(setting) +
                         "\" is not a count of threads from 1 to " +
                         std::to_string(kMaxCompressionThreads) + "; using " + count +
                         (choice.threads == 1 ? " thread" : " threads") + ", the machine's cores";
    }
    return choice;
}

ThreadChoice ChooseCompressionThreads() {
    return ChooseCompressionThreads(std::thread::hardware_concurrency(),
                                    std::getenv("KESTRO_THREADS"));
}

unsigned CompressionThreads() {
    return ChooseCompressionThreads().threads;
}

} // namespace zip
