// libFuzzer target: a large entry compressed with its parse shared by threads must give the
// one-thread stream byte for byte. The input is a recipe, so that short inputs make entries large
// enough to be cut: byte 0 picks the helper threads and the overlap between stretches, byte 1 the
// entry's length, and the rest is a pattern repeated to that length, each copy with one byte
// changed (a counter) so that repeats are neither exact nor aligned with the stretches.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "zip/deflate/deflate.h"
#include "zip/deflate/parse_record.h"

namespace {

namespace zd = zip::deflate;

struct Run {
    const std::vector<std::uint8_t>* input = nullptr;
    std::size_t offset = 0;
    std::vector<std::uint8_t> out;
};

std::uint32_t Read(void* source, std::uint8_t* dest, std::uint32_t max) {
    auto* run = static_cast<Run*>(source);
    const std::size_t n = std::min<std::size_t>(max, run->input->size() - run->offset);
    if (n != 0) {
        std::memcpy(dest, run->input->data() + run->offset, n);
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
    Run run;
    run.input = &entry;
    const zd::Source source{Read, &run};
    const zd::Sink sink{Flush, &run, buffer.data(), static_cast<std::uint32_t>(buffer.size())};
    const zd::Result r = helpers == 0
                             ? zd::compress(state, 8, source, sink)
                             : zd::compress_in_stretches(state, 8, source, sink, helpers, options);
    Check(r.error == zd::Error::none);
    Check(r.size == run.out.size());
    return run.out;
}

void Inflates(const std::vector<std::uint8_t>& stream, const std::vector<std::uint8_t>& entry) {
    z_stream z{};
    Check(inflateInit2(&z, -15) == Z_OK);
    std::vector<std::uint8_t> back(entry.size() + 1);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = back.data();
    z.avail_out = static_cast<uInt>(back.size());
    Check(inflate(&z, Z_FINISH) == Z_STREAM_END);
    Check(z.total_out == entry.size());
    Check(std::memcmp(back.data(), entry.data(), entry.size()) == 0);
    inflateEnd(&z);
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
    const unsigned helpers = 1 + (data[0] >> 3) % 7;
    const std::vector<std::uint8_t> serial = Compress(*serial_state, entry, 0, options);
    const std::vector<std::uint8_t> threaded = Compress(*threaded_state, entry, helpers, options);
    Check(threaded == serial);
    Inflates(threaded, entry);
    return 0;
}
