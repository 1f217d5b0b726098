// libFuzzer target: a large entry compressed with its parse shared by threads must give the
// one-thread stream byte for byte. The input is a recipe, so that short inputs make entries large
// enough to be cut: byte 0 picks the threads (2 to 64) and the overlap between stretches, byte 1
// the entry's length, and the rest is a pattern repeated to that length, each copy with one byte
// changed (a counter) so that repeats are neither exact nor aligned with the stretches.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "stream_in_memory.h"
#include "zip/deflate/deflate.h"
#include "zip/deflate/parse_record.h"

namespace {

namespace zd = zip::deflate;

using namespace fuzzsupport;

std::vector<std::uint8_t> Entry(const std::uint8_t* data, std::size_t size) {
    const std::size_t length = 2 * zd::kMinStretchBytes + std::size_t{data[1]} * 1531;
    std::vector<std::uint8_t> entry;
    entry.reserve(length);
    const std::uint8_t* pattern = data + 2;
    const std::size_t period = size - 2;
    for (std::uint32_t copy = 0; entry.size() < length; ++copy) {
        const std::size_t at = entry.size();
        entry.insert(entry.end(), pattern, pattern + std::min(period, length - at));
        if (at + copy % period < entry.size()) {
            entry[at + copy % period] ^= static_cast<std::uint8_t>(copy);
        }
    }
    return entry;
}

std::vector<std::uint8_t> Compress(zd::CompressorState& state,
                                   const std::vector<std::uint8_t>& entry, unsigned helpers,
                                   zd::StretchOptions& options) {
    static std::vector<std::uint8_t> buffer(16384);
    StreamInMemory run;
    run.data = entry.data();
    run.size = entry.size();
    const zd::Source source{ReadFromMemory, &run};
    const zd::Sink sink{FlushToMemory, &run, buffer.data(),
                        static_cast<std::uint32_t>(buffer.size())};
    const zd::Result r = helpers == 0
                             ? zd::compress(state, 8, source, sink)
                             : zd::compress_in_stretches(state, 8, source, sink, helpers, options);
    Check(r.error == zd::Error::none);
    Check(r.size == run.out.size());
    return run.out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    static const zd::StatePtr serial_state = zd::new_state();
    static const zd::StatePtr threaded_state = zd::new_state();
    const std::vector<std::uint8_t> entry = Entry(data, size);
    zd::StretchOptions options;
    options.stretch_bytes = zd::kMinStretchBytes;
    options.overlap_bytes = 16u << (data[0] & 7);
    // 2, 4, 8, 16 or 64 threads in all: past the cores too, where helpers take turns.
    constexpr unsigned kHelpers[] = {1, 3, 7, 15, 63};
    const unsigned helpers = kHelpers[(data[0] >> 3) % 5];
    const std::vector<std::uint8_t> serial = Compress(*serial_state, entry, 0, options);
    const std::vector<std::uint8_t> threaded = Compress(*threaded_state, entry, helpers, options);
    Check(threaded == serial);
    ExpectInflatesTo(threaded, entry.data(), entry.size());
    return 0;
}
