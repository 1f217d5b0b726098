#pragma once
// The clock the benchmarks time a run on: the thread's CPU clock, which leaves out the time other
// work on a shared machine had the core; on Windows, whose CPU clock ticks too coarsely for a
// single run, the wall clock.
#include <chrono>
#include <ctime>

namespace bench {

inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double RunSeconds() {
#if defined(KESTRO_BENCH_WALL_CLOCK)
    return WallSeconds();
#else
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#endif
}

// What RunSeconds measures, for the tables.
inline const char* RunClockName() {
#if defined(KESTRO_BENCH_WALL_CLOCK)
    return "wall clock";
#else
    return "the thread's CPU clock";
#endif
}

} // namespace bench
