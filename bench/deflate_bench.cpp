// Compresses each file given with our compressor at level 8, zlib's raw deflate at 8 and 9 and
// libdeflate at 8, and prints a Markdown table of speed (median of several runs) and ratio.
//   deflate_bench [--runs N] FILE...     the table
//   deflate_bench --once ENGINE FILE     one compression, for instruction counts; ENGINE is
//                                        ours, zlib8, zlib9, libdeflate8 or none (reading only)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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
    // stream does not depend on its first contents, and zeroing 420 KB is a once-per-archive
    // cost that would swamp small files in the instruction counts.
    OurCompressor() : state(new zd::CompressorState), buffer(16384) {}

    static std::uint32_t Read(zd::CompressorState* s, std::uint8_t* dest, std::uint32_t max) {
        auto* self = static_cast<OurCompressor*>(s->writer);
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
    std::size_t Compress(const Bytes& data) {
        input = &data;
        offset = 0;
        out.resize(data.size() + data.size() / 8 + 1024);
        out_size = 0;
        std::uint16_t flags = 0;
        std::uint16_t attributes = 0;
        zd::CompressorState* s = state.get();
        s->error = nullptr;
        s->writer = this;
        s->read_input = Read;
        s->flush_output = Flush;
        s->level = 8;
        zd::bits_init(s, buffer.data(), 16384, true);
        zd::ct_init(s, &attributes);
        zd::window_init(s, 8, &flags);
        zd::deflate_run(s);
        if (s->error != nullptr) {
            std::fprintf(stderr, "our compressor failed: %s\n", s->error);
            std::exit(1);
        }
        return out_size;
    }

    std::unique_ptr<zd::CompressorState> state;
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

struct Measure {
    double mb_per_s;
    std::size_t size;
};

Measure Time(const Bytes& data, int runs, const std::function<std::size_t()>& run) {
    std::vector<double> seconds;
    std::size_t size = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        size = run();
        const auto stop = std::chrono::steady_clock::now();
        seconds.push_back(std::chrono::duration<double>(stop - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    return {static_cast<double>(data.size()) / 1e6 / median, size};
}

std::string Cell(const Measure& m, std::size_t original) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MB/s, %.4f", m.mb_per_s,
                  original ? static_cast<double>(m.size) / static_cast<double>(original) : 0.0);
    return text;
}

int Once(const std::string& engine, const char* path) {
    const Bytes data = ReadFile(path);
    std::size_t size = 0;
    Bytes out;
    if (engine == "ours") {
        OurCompressor ours;
        size = ours.Compress(data);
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
    if (argc >= 3 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    std::printf("| file | bytes | ours -8 | zlib -8 | zlib -9 | libdeflate -8 |\n");
    std::printf("|---|---:|---|---|---|---|\n");
    OurCompressor ours;
    libdeflate_compressor* ld = libdeflate_alloc_compressor(8);
    Bytes zout;
    Bytes ldout;
    for (int i = first; i < argc; ++i) {
        const Bytes data = ReadFile(argv[i]);
        const Measure m_ours = Time(data, runs, [&] { return ours.Compress(data); });
        if (!InflatesTo(ours.out, ours.out_size, data)) {
            std::fprintf(stderr, "%s: our stream does not inflate back\n", argv[i]);
            return 1;
        }
        const Measure m_z8 = Time(data, runs, [&] { return ZlibCompress(data, 8, zout); });
        const Measure m_z9 = Time(data, runs, [&] { return ZlibCompress(data, 9, zout); });
        ldout.resize(libdeflate_deflate_compress_bound(ld, data.size()));
        const Measure m_ld = Time(data, runs, [&] {
            return libdeflate_deflate_compress(ld, data.data(), data.size(), ldout.data(),
                                               ldout.size());
        });
        const char* name = std::strrchr(argv[i], '/');
        std::printf("| %s | %zu | %s | %s | %s | %s |\n", name ? name + 1 : argv[i], data.size(),
                    Cell(m_ours, data.size()).c_str(), Cell(m_z8, data.size()).c_str(),
                    Cell(m_z9, data.size()).c_str(), Cell(m_ld, data.size()).c_str());
        std::fflush(stdout);
    }
    libdeflate_free_compressor(ld);
    return 0;
}
