// Compresses each file given with our compressor at levels 8 and 1, zlib's raw deflate at 8 and
// 9 and libdeflate at 8 (where the build has it), and prints a Markdown table of speed, speed
// against zlib -8 and ratio.
//   deflate_bench [--runs N] FILE...     the table
//   deflate_bench --once ENGINE FILE     one compression, for instruction counts; ENGINE is
//                                        ours8 (or ours), ours1, zlib8, zlib9, libdeflate8 or
//                                        none (reading only). The engine's own set-up (its state
//                                        and tables) is in the count; the harness's output
//                                        buffers are left uninitialised, so their clearing is not
//   deflate_bench --cpu N FILE...        ours -8 and -1 against zlib -8 and libdeflate -8 on the
//                                        thread's CPU clock (the wall clock on Windows), which
//                                        other processes on a shared machine disturb less than the
//                                        wall clock does
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if defined(KESTRO_BENCH_LIBDEFLATE)
#include <libdeflate.h>
#endif
#include <zlib.h>

#include "bench_clock.h"
#include "zip/deflate/deflate.h"

namespace {

namespace zd = zip::deflate;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An output buffer left uninitialised: the count of one compression holds the compressor's work,
// not the clearing of the harness's buffers.
struct OutBuffer {
    void reserve(std::size_t n) {
        if (n > size) {
            data.reset(new std::uint8_t[n]);
            size = n;
        }
    }
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
};

struct OurCompressor {
    // The state and the 16 KiB output buffer, made once as a collection makes them once per
    // thread. The state comes zeroed from the allocator, at no cost per byte of it.
    OurCompressor() : state(zd::new_state()), buffer(new std::uint8_t[16384]) {}

    static std::uint32_t Read(void* source, std::uint8_t* dest, std::uint32_t max) {
        auto* self = static_cast<OurCompressor*>(source);
        const std::size_t n = std::min<std::size_t>(max, self->input->size() - self->offset);
        std::memcpy(dest, self->input->data() + self->offset, n);
        self->offset += n;
        return static_cast<std::uint32_t>(n);
    }

    static std::uint32_t Flush(void* writer, const std::uint8_t* data, std::uint32_t* count) {
        auto* self = static_cast<OurCompressor*>(writer);
        std::memcpy(self->out.data.get() + self->out_size, data, *count);
        self->out_size += *count;
        const std::uint32_t n = *count;
        *count = 0;
        return n;
    }

    std::size_t Compress(const Bytes& data, int level) {
        input = &data;
        offset = 0;
        out.reserve(data.size() + data.size() / 8 + 1024);
        out_size = 0;
        const zd::Result r =
            zd::compress(*state, level, {Read, this}, {Flush, this, buffer.get(), 16384});
        if (r.error != zd::Error::none) {
            std::fprintf(stderr, "our compressor failed: %s\n", zd::error_text(r.error));
            std::exit(1);
        }
        return out_size;
    }

    zd::StatePtr state;
    std::unique_ptr<std::uint8_t[]> buffer;
    const Bytes* input = nullptr;
    std::size_t offset = 0;
    OutBuffer out;
    std::size_t out_size = 0;
};

std::size_t ZlibCompress(const Bytes& data, int level, OutBuffer& out) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    out.reserve(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data.get();
    z.avail_out = static_cast<uInt>(out.size);
    deflate(&z, Z_FINISH);
    const std::size_t n = z.total_out;
    deflateEnd(&z);
    return n;
}

#if defined(KESTRO_BENCH_LIBDEFLATE)
// libdeflate at level 8, its compressor allocated once, as ours is.
struct Libdeflate {
    Libdeflate() : compressor(libdeflate_alloc_compressor(8)) {}
    ~Libdeflate() { libdeflate_free_compressor(compressor); }
    Libdeflate(const Libdeflate&) = delete;
    Libdeflate& operator=(const Libdeflate&) = delete;

    std::size_t Compress(const Bytes& d) {
        out.reserve(libdeflate_deflate_compress_bound(compressor, d.size()));
        return libdeflate_deflate_compress(compressor, d.data(), d.size(), out.data.get(),
                                           out.size);
    }

    libdeflate_compressor* compressor;
    OutBuffer out;
};
#endif

bool InflatesTo(const std::uint8_t* stream, std::size_t size, const Bytes& expected) {
    z_stream z{};
    inflateInit2(&z, -15);
    Bytes out(expected.size() + 1);
    z.next_in = const_cast<Bytef*>(stream);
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

// The engines of a comparison: ours -8, zlib -8 (always second: the ratios are taken against
// it), zlib -9 where asked, libdeflate -8 where the build has it, ours -1.
struct Engines {
    explicit Engines(bool with_zlib9) {
        list.push_back({"ours -8", [this](const Bytes& d) { return ours.Compress(d, 8); }});
        list.push_back({"zlib -8", [this](const Bytes& d) { return ZlibCompress(d, 8, zout); }});
        if (with_zlib9) {
            list.push_back(
                {"zlib -9", [this](const Bytes& d) { return ZlibCompress(d, 9, zout); }});
        }
#if defined(KESTRO_BENCH_LIBDEFLATE)
        list.push_back({"libdeflate -8", [this](const Bytes& d) { return ld.Compress(d); }});
#endif
        list.push_back({"ours -1", [this](const Bytes& d) { return ours.Compress(d, 1); }});
    }
    Engines(const Engines&) = delete;
    Engines& operator=(const Engines&) = delete;

    OurCompressor ours;
    OutBuffer zout;
#if defined(KESTRO_BENCH_LIBDEFLATE)
    Libdeflate ld;
#endif
    std::vector<Engine> list;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

// Per round, engine `of`'s time over engine e's, sorted.
std::vector<double> SortedRatios(const std::vector<std::vector<double>>& seconds, std::size_t of,
                                 std::size_t e) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < seconds[e].size(); ++round) {
        ratios.push_back(seconds[of][round] / seconds[e][round]);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios;
}

// Per round, zlib -8's time (always the second engine) over engine e's, sorted.
std::vector<double> SortedRatiosToZlib8(const std::vector<std::vector<double>>& seconds,
                                        std::size_t e) {
    return SortedRatios(seconds, 1, e);
}

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* last = std::max(slash, backslash);
    return last != nullptr ? last + 1 : path;
}

// Times every engine on one file in interleaved rounds. Each cell: speed (median), the median of
// the per-round ratios of zlib -8's time to the engine's, and the ratio of compressed to original
// size.
void TimeFile(const char* path, const Bytes& data, std::vector<Engine>& engines, int runs) {
    std::vector<std::size_t> sizes;
    const std::vector<std::vector<double>> seconds =
        InterleavedSeconds(engines, data, runs, &bench::WallSeconds, &sizes);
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

// Interleaved rounds of ours -8, zlib -8, libdeflate -8 (where the build has it) and ours -1 on
// the run clock; prints per file the median of the rounds' ratios of zlib -8's time to each
// engine's, and of libdeflate -8's to ours -8's, with the spread of those ratios (first and third
// quartile) as the noise.
int CpuCompare(int runs, int first, int argc, char** argv) {
    Engines engines(false);
    std::vector<Engine>& list = engines.list;
    const bool with_libdeflate = list.size() == 4;
    std::printf("| file | ours -8 ms |");
    for (std::size_t e = 0; e < list.size(); ++e) {
        if (e != 1) {
            std::printf(" zlib -8 / %s (q1..q3) |", list[e].name);
        }
    }
    if (with_libdeflate) {
        std::printf(" libdeflate -8 / ours -8 (q1..q3) |");
    }
    std::printf("\n|---|---:|");
    for (std::size_t e = with_libdeflate ? 0 : 1; e < list.size(); ++e) {
        std::printf("---|");
    }
    std::printf("\n");
    for (int i = first; i < argc; ++i) {
        const Bytes data = ReadFile(argv[i]);
        std::vector<std::size_t> sizes;
        const std::vector<std::vector<double>> seconds =
            InterleavedSeconds(list, data, runs, &bench::RunSeconds, &sizes);
        std::printf("| %s | %.2f |", BaseName(argv[i]), Median(seconds[0]) * 1e3);
        for (std::size_t e = 0; e < list.size(); ++e) {
            if (e == 1) {
                continue;
            }
            const std::vector<double> r = SortedRatiosToZlib8(seconds, e);
            const std::size_t m = r.size();
            std::printf(" %.3f (%.3f..%.3f) |", r[m / 2], r[m / 4], r[(3 * m) / 4]);
        }
        if (with_libdeflate) {
            const std::vector<double> r = SortedRatios(seconds, 2, 0);
            const std::size_t m = r.size();
            std::printf(" %.3f (%.3f..%.3f) |", r[m / 2], r[m / 4], r[(3 * m) / 4]);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}

int Once(const std::string& engine, const char* path) {
    const Bytes data = ReadFile(path);
    std::size_t size = 0;
    OutBuffer out;
    if (engine == "ours" || engine == "ours8" || engine == "ours1") {
        OurCompressor ours;
        size = ours.Compress(data, engine == "ours1" ? 1 : 8);
    } else if (engine == "zlib8" || engine == "zlib9") {
        size = ZlibCompress(data, engine == "zlib8" ? 8 : 9, out);
#if defined(KESTRO_BENCH_LIBDEFLATE)
    } else if (engine == "libdeflate8") {
        Libdeflate ld;
        size = ld.Compress(data);
#endif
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
    Engines engines(true);
    std::vector<Engine>& list = engines.list;
    std::printf("| file | bytes |");
    for (const Engine& e : list) {
        std::printf(" %s |", e.name);
    }
    std::printf("\n|---|---:|");
    for (std::size_t e = 0; e < list.size(); ++e) {
        std::printf("---|");
    }
    std::printf("\n");
    for (int i = first; i < argc; ++i) {
        const Bytes data = ReadFile(argv[i]);
        for (int level : {8, 1}) {
            engines.ours.Compress(data, level);
            if (!InflatesTo(engines.ours.out.data.get(), engines.ours.out_size, data)) {
                std::fprintf(stderr, "%s: our stream at level %d does not inflate back\n", argv[i],
                             level);
                return 1;
            }
        }
        TimeFile(argv[i], data, list, runs);
    }
    return 0;
}
