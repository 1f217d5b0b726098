// libFuzzer target: compresses the input at every level with one reused state, inflates each
// stream with zlib and requires the input back, a clean error slot and a size that matches the
// bytes handed on. The first input byte also picks a read size, so short reads are covered.
#include <cstdint>
#include <vector>

#include "stream_in_memory.h"
#include "zip/deflate/deflate.h"

namespace zd = zip::deflate;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const zd::StatePtr state = zd::new_state();
    static std::vector<std::uint8_t> buffer(16384);
    const std::size_t chunks[4] = {0, 1, 7, 300};
    StreamInMemory run;
    run.data = data;
    run.size = size;
    run.chunk = size != 0 ? chunks[data[0] & 3] : 0;
    for (int level = 1; level <= 8; ++level) {
        run.offset = 0;
        run.out.clear();
        const zd::Result r = zd::compress(
            *state, level, {ReadFromMemory, &run},
            {FlushToMemory, &run, buffer.data(), static_cast<std::uint32_t>(buffer.size())});
        Check(r.error == zd::Error::none);
        Check(r.size == run.out.size());
        ExpectInflatesTo(run.out, data, size);
    }
    return 0;
}
