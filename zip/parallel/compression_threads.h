#pragma once
// How many threads compress a collection's entries at once.
#include <string>
#include <string_view>

namespace zip {

// The most threads a collection or one compression runs. Threads beyond the machine's cores only
// take turns, so this bounds what a mistyped setting can cost, not what a machine may use.
constexpr unsigned kMaxCompressionThreads = 64;

// `text` as a count of threads, 1 to kMaxCompressionThreads in plain decimal digits (leading
// zeros allowed), else 0.
unsigned ParseThreadCount(std::string_view text);

struct ThreadChoice {
    unsigned threads = 1;
    // Why the setting was not taken, in one line for the user; empty when it was, or was unset.
    std::string problem;
};

// The count `setting` gives (the text of KESTRO_THREADS, null when unset); for a setting that is
// not a count in range, `cores` (0 when the system does not say) within 1 to
// kMaxCompressionThreads, and the problem. 1 means one entry at a time on the adding thread.
ThreadChoice ChooseCompressionThreads(unsigned cores, const char* setting);

// ChooseCompressionThreads for this machine and this process's environment.
ThreadChoice ChooseCompressionThreads();

// The count alone, for callers with nowhere to tell a problem.
unsigned CompressionThreads();

} // namespace zip
