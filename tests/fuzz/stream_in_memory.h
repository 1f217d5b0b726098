#pragma once
// What the Deflate targets share: an input read from memory (in pieces of `chunk` bytes when it is
// not 0, so short reads are covered), a stream gathered in memory, and zlib's judgement of it.
// Every failed check aborts, which libFuzzer reports with the input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

namespace fuzzsupport {

inline void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

struct StreamInMemory {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
    std::size_t chunk = 0;
    std::vector<std::uint8_t> out;
};

inline std::uint32_t ReadFromMemory(void* source, std::uint8_t* dest, std::uint32_t max) {
    auto* run = static_cast<StreamInMemory*>(source);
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

inline std::uint32_t FlushToMemory(void* writer, const std::uint8_t* data, std::uint32_t* count) {
    auto* run = static_cast<StreamInMemory*>(writer);
    run->out.insert(run->out.end(), data, data + *count);
    const std::uint32_t n = *count;
    *count = 0;
    return n;
}

// The stream must inflate to exactly `size` bytes equal to `data`, and end where its bytes end.
inline void ExpectInflatesTo(const std::vector<std::uint8_t>& stream, const std::uint8_t* data,
                             std::size_t size) {
    z_stream z{};
    Check(inflateInit2(&z, -15) == Z_OK);
    std::vector<std::uint8_t> back(size + 1);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = back.data();
    z.avail_out = static_cast<uInt>(back.size());
    Check(inflate(&z, Z_FINISH) == Z_STREAM_END);
    Check(z.avail_in == 0);
    Check(z.total_out == size);
    Check(size == 0 || std::memcmp(back.data(), data, size) == 0);
    inflateEnd(&z);
}

} // namespace fuzzsupport
