#pragma once
// How many threads compress a collection's entries at once.
#include <cstddef>

namespace zip {

constexpr unsigned kMaxCompressionThreads = 8;

// `cores` (0 when the system does not say) within 1 to kMaxCompressionThreads, unless `setting`,
// the text of KESTRO_THREADS (null when unset), is a whole number from 1 to
// kMaxCompressionThreads: then that many. 1 means one entry at a time on the adding thread.
unsigned ChooseCompressionThreads(unsigned cores, const char* setting);

// ChooseCompressionThreads for this machine and this process's environment.
unsigned CompressionThreads();

} // namespace zip
