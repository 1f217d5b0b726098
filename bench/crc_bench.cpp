// CRC-32 speed from memory: ours (the kernel the program picks, and each kernel this processor
// can run) against zlib's crc32, on one buffer of random bytes, timed on the thread's CPU clock
// (the wall clock on Windows, see bench_clock.h).
//   crc_bench [--runs N] [--mib M]      a Markdown table, median of N interleaved runs
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "bench_clock.h"
#include "zip/crc32/crc32.h"
#include "zip/crc32/kernels.h"

namespace {

using Run = std::function<std::uint32_t(const std::vector<std::uint8_t>&)>;

struct Contender {
    Contender(std::string n, Run r) : name(std::move(n)), run(std::move(r)) {}
    std::string name;
    Run run;
    std::vector<double> seconds;
    std::uint32_t crc = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::size_t mib = 64;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--mib") == 0) {
            mib = static_cast<std::size_t>(std::atoi(argv[i + 1]));
        }
    }
    std::vector<std::uint8_t> data(mib << 20);
    std::mt19937 rng(1214);
    std::generate(data.begin(), data.end(), [&] { return static_cast<std::uint8_t>(rng()); });

    std::vector<Contender> contenders;
    contenders.emplace_back("ours", [](const std::vector<std::uint8_t>& d) {
        return zip::UpdateCrc32(0, d.data(), d.size());
    });
    for (const auto& kernel : zip::crc32::UsableKernels()) {
        const zip::crc32::Kernel run = kernel.run;
        contenders.emplace_back(std::string("ours, ") + kernel.name,
                                [run](const std::vector<std::uint8_t>& d) {
                                    return ~run(0xFFFFFFFFu, d.data(), d.size());
                                });
    }
    contenders.emplace_back("zlib crc32", [](const std::vector<std::uint8_t>& d) {
        // zlib takes a 32-bit length: feed it in pieces.
        uLong crc = crc32(0L, Z_NULL, 0);
        for (std::size_t at = 0; at < d.size(); at += 1u << 30) {
            const std::size_t n = std::min<std::size_t>(1u << 30, d.size() - at);
            crc = crc32(crc, d.data() + at, static_cast<uInt>(n));
        }
        return static_cast<std::uint32_t>(crc);
    });

    for (int r = 0; r < runs; ++r) {
        for (Contender& c : contenders) {
            const double start = bench::RunSeconds();
            c.crc = c.run(data);
            c.seconds.push_back(bench::RunSeconds() - start);
        }
    }

    const double zlibSeconds = Median(contenders.back().seconds);
    std::printf("| CRC-32 on %zu MiB in memory | GB/s | time vs zlib | value |\n", mib);
    std::printf("|---|---:|---:|---|\n");
    int status = 0;
    for (const Contender& c : contenders) {
        const double s = Median(c.seconds);
        std::printf("| %s | %.1f | %.3f | %08x |\n", c.name.c_str(), data.size() / s / 1e9,
                    s / zlibSeconds, c.crc);
        if (c.crc != contenders.back().crc) {
            status = 1;
        }
    }
    return status;
}
