// Compresses each file given with our compressor at levels 8 and 1, zlib's raw deflate at 8 and
// 9 and libdeflate at 8, and prints a Markdown table of speed, speed against zlib -8 and ratio.
//   deflate_bench [--runs N] FILE...     the table
//   deflate_bench --once ENGINE FILE     one compression, for instruction counts; ENGINE is
//                                        ours8 (or ours), ours1, zlib8, zlib9, libdeflate8 or
//                                        none (reading only)
//   deflate_bench --cpu N FILE...        ours -8 and -1 against zlib -8 and libdeflate -8 on the
//                                        thread's CPU clock, which other processes on a shared
//                                        machine disturb less than the wall clock does
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

#include "zip/deflate/deflate.h"

namespace {

namespace zd = zip::deflate;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct OurCompressor {
    // The state is left uninitialised, as a writer that allocates it with plain new would: the
    // stream does not depend on its first contents, and zeroing its 500 KB is a once-per-archive
    // cost that would swamp small files in the instruction counts.
    OurCompressor() : state(zd::new_state()), buffer(16384) {}

    static std::uint32_t Read(void* source, std::uint8_t* dest, std::uint32_t max) {
        auto* self = static_cast<OurCompressor*>(source);
        const std::size_t n = std::min<std::size_t>(max, self->input->size() - self->offset);
        std::memcpy(dest, self->input->data() + self->offset, n);
        self->offset += n;
        return static_cast<std::uint32_t>(n);
    }

    static std::uint32_t Flush(void* writer, const std::uint8_t* data, std::uint32_t* count) {
        auto* self = static_cast<OurCompressor*>(writer);
        std::memcpy(self->out.data() + self->out_size, data, *count);
        self->out_size += *count;
        const std::uint32_t n = *count;
        *count = 0;
        return n;
    }

    std::size_t Compress(const Bytes& data, int level) {
        input = &data;
        offset = 0;
        out.resize(data.size() + data.size() / 8 + 1024);
        out_size = 0;
        const zd::Result r =
            zd::compress(*state, level, {Read, this}, {Flush, this, buffer.data(), 16384});
        if (r.error != zd::Error::none) {
            std::fprintf(stderr, "our compressor failed: %s\n", zd::error_text(r.error));
            std::exit(1);
        }
        return out_size;
    }

    zd::StatePtr state;
    Bytes buffer;
    const Bytes* input = nullptr;
    std::size_t offset = 0;
    Bytes out;
    std::size_t out_size = 0;
};

std::size_t ZlibCompress(const Bytes& data, int level, Bytes& out) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    out.resize(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    const std::size_t n = z.total_out;
    deflateEnd(&z);
    return n;
}

bool InflatesTo(const Bytes& stream, std::size_t size, const Bytes& expected) {
    z_stream z{};
    inflateInit2(&z, -15);
    Bytes out(expected.size() + 1);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && z.total_out == expected.size() &&
                    std::equal(expected.begin(), expected.end(), out.begin());
    inflateEnd(&z);
    return ok;
}

// One compressor of the comparison: compresses the data and returns the stream's size.
struct Engine {
    const char* name;
    std::function<std::size_t(const Bytes&)> run;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Engine LibdeflateLevel8(libdeflate_compressor* ld, Bytes& out) {
    return {"libdeflate -8", [ld, &out](const Bytes& d) {
                out.resize(libdeflate_deflate_compress_bound(ld, d.size()));
                return libdeflate_deflate_compress(ld, d.data(), d.size(), out.data(), out.size());
            }};
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs every engine on the data in interleaved rounds (each round runs each engine once, in
// turn, starting one further along), so a burst of load elsewhere on the machine hits all of
// them alike. Each engine's seconds by round, on the clock given; its stream size in `sizes`.
std::vector<std::vector<double>> InterleavedSeconds(std::vector<Engine>& engines, const Bytes& data,
                                                    int runs, double (*clock)(),
                                                    std::vector<std::size_t>* sizes) {
    const std::size_t n = engines.size();
    std::vector<std::vector<double>> seconds(n);
    sizes->assign(n, 0);
    for (int round = 0; round < runs; ++round) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t e = (k + static_cast<std::size_t>(round)) % n;
            const double start = clock();
            (*sizes)[e] = engines[e].run(data);
            seconds[e].push_back(clock() - start);
        }
    }
    return seconds;
}

// Per round, zlib -8's time (always the second engine) over engine e's, sorted.
std::vector<double> SortedRatiosToZlib8(const std::vector<std::vector<double>>& seconds,
                                        std::size_t e) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < seconds[e].size(); ++round) {
        ratios.push_back(seconds[1][round] / seconds[e][round]);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios;
}

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Times every engine on one file in interleaved rounds. Each cell: speed (median), the median of
// the per-round ratios of zlib -8's time to the engine's, and the ratio of compressed to original
// size.
void TimeFile(const char* path, const Bytes& data, std::vector<Engine>& engines, int runs) {
    std::vector<std::size_t> sizes;
    const std::vector<std::vector<double>> seconds =
        InterleavedSeconds(engines, data, runs, &WallSeconds, &sizes);
    std::printf("| %s | %zu |", BaseName(path), data.size());
    for (std::size_t e = 0; e < engines.size(); ++e) {
        const std::vector<double> versus_zlib8 = SortedRatiosToZlib8(seconds, e);
        const double ratio =
            data.empty() ? 0.0 : static_cast<double>(sizes[e]) / static_cast<double>(data.size());
        std::printf(" %.1f MB/s, %.2fx, %.4f |",
                    static_cast<double>(data.size()) / 1e6 / Median(seconds[e]),
                    versus_zlib8[versus_zlib8.size() / 2], ratio);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// Interleaved rounds of ours -8, zlib -8, libdeflate -8 and ours -1 on the thread's CPU clock;
// prints per file the median of the rounds' ratios of zlib -8's time to each engine's, with the
// spread of those ratios (first and third quartile) as the noise.
int CpuCompare(int runs, int first, int argc, char** argv) {
    OurCompressor ours;
    libdeflate_compressor* ld = libdeflate_alloc_compressor(8);
    Bytes zout;
    Bytes ldout;
    // zlib -8 stays second: the ratios are taken against it.
    std::vector<Engine> engines = {
        {"ours -8", [&](const Bytes& d) { return ours.Compress(d, 8); }},
        {"zlib -8", [&](const Bytes& d) { return ZlibCompress(d, 8, zout); }},
        LibdeflateLevel8(ld, ldout),
        {"ours -1", [&](const Bytes& d) { return ours.Compress(d, 1); }},
    };
    std::printf("| file | ours -8 ms | zlib -8 / ours -8 (q1..q3) | zlib -8 / libdeflate -8 "
                "(q1..q3) | zlib -8 / ours -1 (q1..q3) |\n");
    std::printf("|---|---:|---|---|---|\n");
    for (int i = first; i < argc; ++i) {
        const Bytes data = ReadFile(argv[i]);
        std::vector<std::size_t> sizes;
        const std::vector<std::vector<double>> seconds =
            InterleavedSeconds(engines, data, runs, &ThreadSeconds, &sizes);
        std::printf("| %s | %.2f |", BaseName(argv[i]), Median(seconds[0]) * 1e3);
        for (std::size_t e : {0, 2, 3}) {
            const std::vector<double> r = SortedRatiosToZlib8(seconds, e);
            const std::size_t m = r.size();
            std::printf(" %.3f (%.3f..%.3f) |", r[m / 2], r[m / 4], r[(3 * m) / 4]);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    libdeflate_free_compressor(ld);
    return 0;
}

int Once(const std::string& engine, const char* path) {
    const Bytes data = ReadFile(path);
    std::size_t size = 0;
    Bytes out;
    if (engine == "ours" || engine == "ours8" || engine == "ours1") {
        OurCompressor ours;
        size = ours.Compress(data, engine == "ours1" ? 1 : 8);
    } else if (engine == "zlib8" || engine == "zlib9") {
        size = ZlibCompress(data, engine == "zlib8" ? 8 : 9, out);
    } else if (engine == "libdeflate8") {
        libdeflate_compressor* ld = libdeflate_alloc_compressor(8);
        out.resize(libdeflate_deflate_compress_bound(ld, data.size()));
        size = libdeflate_deflate_compress(ld, data.data(), data.size(), out.data(), out.size());
        libdeflate_free_compressor(ld);
    } else if (engine != "none") {
        std::fprintf(stderr, "unknown engine %s\n", engine.c_str());
        return 2;
    }
    std::printf("%zu -> %zu\n", data.size(), size);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 7;
    int first = 1;
    if (argc >= 4 && std::strcmp(argv[1], "--once") == 0) {
        return Once(argv[2], argv[3]);
    }
    if (argc >= 4 && std::strcmp(argv[1], "--cpu") == 0) {
        return CpuCompare(std::max(1, std::atoi(argv[2])), 3, argc, argv);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    OurCompressor ours;
    libdeflate_compressor* ld = libdeflate_alloc_compressor(8);
    Bytes zout;
    Bytes ldout;
    // zlib -8 stays second: the ratios are taken against it.
    std::vector<Engine> engines = {
        {"ours -8", [&](const Bytes& d) { return ours.Compress(d, 8); }},
        {"zlib -8", [&](const Bytes& d) { return ZlibCompress(d, 8, zout); }},
        {"zlib -9", [&](const Bytes& d) { return ZlibCompress(d, 9, zout); }},
        LibdeflateLevel8(ld, ldout),
        {"ours -1", [&](const Bytes& d) { return ours.Compress(d, 1); }},
    };
    std::printf("| file | bytes |");
    for (const Engine& e : engines) {
        std::printf(" %s |", e.name);
    }
    std::printf("\n|---|---:|");
    for (std::size_t e = 0; e < engines.size(); ++e) {
        std::printf("---|");
    }
    std::printf("\n");
    for (int i = first; i < argc; ++i) {
        const Bytes data = ReadFile(argv[i]);
        for (int level : {8, 1}) {
            ours.Compress(data, level);
            if (!InflatesTo(ours.out, ours.out_size, data)) {
                std::fprintf(stderr, "%s: our stream at level %d does not inflate back\n", argv[i],
                             level);
                return 1;
            }
        }
        TimeFile(argv[i], data, engines, runs);
    }
    libdeflate_free_compressor(ld);
    return 0;
}
