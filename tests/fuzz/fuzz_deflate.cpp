// libFuzzer target: compresses the input at every level with one reused state, inflates each
// stream with zlib and requires the input back, a clean error slot and a size that matches the
// bytes handed on. The first input byte also picks a read size, so short reads are covered.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <zlib.h>

#include "zip/deflate/deflate.h"

namespace {

namespace zd = zip::deflate;

struct Run {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
    std::size_t chunk = 0;
    std::vector<std::uint8_t> out;
};

std::uint32_t Read(void* source, std::uint8_t* dest, std::uint32_t max) {
    auto* run = static_cast<Run*>(source);
    std::size_t n = std::min<std::size_t>(max, run->size - run->offset);
    if (run->chunk != 0) {
        n = std::min(n, run->chunk);
    }
    if (n != 0) {
        std::memcpy(dest, run->data + run->offset, n);
    }
    run->offset += n;
    return static_cast<std::uint32_t>(n);
}

std::uint32_t Flush(void* writer, const std::uint8_t* data, std::uint32_t* count) {
    auto* run = static_cast<Run*>(writer);
    run->out.insert(run->out.end(), data, data + *count);
    const std::uint32_t n = *count;
    *count = 0;
    return n;
}

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

void Inflates(const std::vector<std::uint8_t>& stream, const std::uint8_t* data, std::size_t size) {
    z_stream z{};
    Check(inflateInit2(&z, -15) == Z_OK);
    std::vector<std::uint8_t> back(size + 1);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = back.data();
    z.avail_out = static_cast<uInt>(back.size());
    const int rc = inflate(&z, Z_FINISH);
    Check(rc == Z_STREAM_END);
    Check(z.avail_in == 0);
    Check(z.total_out == size);
    Check(size == 0 || std::memcmp(back.data(), data, size) == 0);
    inflateEnd(&z);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const zd::StatePtr state = zd::new_state();
    static std::vector<std::uint8_t> buffer(16384);
    const std::size_t chunks[4] = {0, 1, 7, 300};
    Run run;
    run.data = data;
    run.size = size;
    run.chunk = size != 0 ? chunks[data[0] & 3] : 0;
    for (int level = 1; level <= 8; ++level) {
        run.offset = 0;
        run.out.clear();
        const zd::Result r =
            zd::compress(*state, level, {Read, &run},
                         {Flush, &run, buffer.data(), static_cast<std::uint32_t>(buffer.size())});
        Check(r.error == zd::Error::none);
        Check(r.size == run.out.size());
        Inflates(run.out, data, size);
    }
    return 0;
}
