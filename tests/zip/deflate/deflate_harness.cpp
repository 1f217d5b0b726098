/*
 * Drives the compressor over memory and checks its output with zlib. Compress() resets a Harness
 * and passes it as the opaque pointer of two callbacks: one serves the input, in small pieces if
 * asked, the other records each flush and takes, refuses or shortens it as the chosen Sink says.
 * What the callbacks gathered is then copied into a Result. Inflate() decodes such a stream
 * independently, and TextLike() makes repeatable input for it.
 */
#include "tests/zip/deflate/deflate_harness.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <zlib.h>

namespace deflate_test {
namespace {

using zip::deflate::CompressorState;

// Returns 0 once the input is used up. With 10 bytes of input, a read_chunk of 3 and a larger max,
// the calls give 3, 3, 3, 1 and then 0.
std::uint32_t ReadFromHarness(void* source, std::uint8_t* dest, std::uint32_t max) {
    auto* h = static_cast<Harness*>(source);
    std::size_t n = std::min<std::size_t>(max, h->input.size() - h->read_offset);
    if (h->read_chunk != 0) {
        n = std::min(n, h->read_chunk);
    }
    // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
    if (n != 0) {
        std::memcpy(dest, h->input.data() + h->read_offset, n);
    }
    h->read_offset += n;
    return static_cast<std::uint32_t>(n);
}

bool Inside(const std::uint8_t* p, std::uint32_t n, const std::uint8_t* base, std::size_t size) {
    return p >= base && p + n <= base + size;
}

// The return value is the number of bytes taken. A count left as it was means the write failed, a
// count of 0 that the data was dealt with, even if the return value is short.
std::uint32_t FlushToHarness(void* writer, const std::uint8_t* data, std::uint32_t* count) {
    auto* h = static_cast<Harness*>(writer);
    if (*count == 0) {
        return 0;
    }
    // Recorded before the sink decides, so refused flushes are listed too. The address and count
    // are kept, not the bytes.
    h->calls.push_back({data, *count});
    if (!Inside(data, *count, h->buffer.data(), h->buffer.size()) && !h->threaded &&
        !Inside(data, *count, h->state->win.window, sizeof h->state->win.window)) {
        h->call_outside_buffer_or_window = true;
        return 0;
    }
    std::uint32_t take = *count;
    switch (h->sink) {
    case Sink::TakesAll:
        break;
    case Sink::TakesNothing:
        // What is left of the allowance; the inner min() keeps the unsigned subtraction from
        // wrapping. With 100 allowed and 60 taken, a flush of 50 exceeds the remaining 40 and is
        // refused whole, while one of 30 passes.
        take = static_cast<std::uint32_t>(std::min<std::size_t>(
            take, h->fail_after_bytes - std::min(h->fail_after_bytes, h->output.size())));
        if (take < *count) {
            return 0; // the write fails as a whole: nothing taken, count unchanged
        }
        break;
    case Sink::TakesHalf:
        // Rounds down, so a flush of one byte takes none. The other half is lost, since the count
        // is still cleared below.
        take = *count / 2;
        break;
    }
    h->output.insert(h->output.end(), data, data + take);
    *count = 0;
    return take;
}

} // namespace

Harness::Harness() : state(zip::deflate::new_state()), buffer(16384) {}

Result Compress(Harness& h, const Bytes& input, const Options& options) {
    h.input = input;
    h.read_offset = 0;
    h.read_chunk = options.read_chunk;
    h.sink = options.sink;
    h.fail_after_bytes = options.fail_after_bytes;
    h.output.clear();
    h.calls.clear();
    h.call_outside_buffer_or_window = false;
    // This has to come before the sink is built, because assign() may move the buffer whose
    // address the sink holds.
    h.buffer.assign(options.capacity, 0);

    h.threaded = options.helpers != 0;

    Result r;
    const zip::deflate::Source source{ReadFromHarness, &h};
    const zip::deflate::Sink sink{FlushToHarness, &h, h.buffer.data(), options.capacity};
    zip::deflate::StretchOptions stretches;
    if (options.stretches != nullptr) {
        stretches = *options.stretches;
    }
    const zip::deflate::Result result =
        h.threaded ? zip::deflate::compress_in_stretches(*h.state, options.level, source, sink,
                                                         options.helpers, stretches)
                   : zip::deflate::compress(*h.state, options.level, source, sink);
    // The run works on a local copy, so its counts have to be copied back for the caller to see
    // them.
    if (options.stretches != nullptr) {
        *options.stretches = stretches;
    }
    r.size = result.size;
    r.error = result.error;
    r.stream = h.output;
    r.calls = h.calls;
    r.stray_flush = h.call_outside_buffer_or_window;
    return r;
}

Result Compress(const Bytes& input, const Options& options) {
    // The harness dies on return, so the addresses in the result's `calls` no longer point at live
    // memory; the counts remain usable.
    Harness h;
    return Compress(h, input, options);
}

Bytes Inflate(const Bytes& stream, bool& ok) {
    ok = false;
    z_stream z{};
    // Negative window bits select raw deflate with a 32 KiB window and no zlib header or checksum.
    if (inflateInit2(&z, -15) != Z_OK) {
        return {};
    }
    Bytes out;
    Bytes chunk(65536);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    int rc = Z_OK;
    // Ends at the stream's end or at the first error. A truncated stream stops here as well, since
    // inflate() returns Z_BUF_ERROR when it can make no progress. Whatever was decoded until then
    // is still returned, so `ok` must be checked too.
    while (rc == Z_OK) {
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0) {
            break;
        }
    }
    ok = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return out;
}

// Lines of words from a small vocabulary with numbers, like a log: compressible but not trivially.
Bytes TextLike(std::size_t size, std::uint32_t seed) {
    static const char* const kWords[] = {
        "error",  "module",    "scan",    "failed", "memory", "process", "hook", "check",
        "thread", "driver",    "timeout", "code",   "handle", "denied",  "game", "client",
        "packet", "signature", "update",  "the",    "a",      "of",      "with", "retry"};
    // The standard fixes mt19937's sequence, and plain remainders are used instead of library
    // distributions, so a seed gives the same text everywhere.
    std::mt19937 rng(seed);
    std::string text;
    while (text.size() < size) {
        text += "[" + std::to_string(rng() % 100000) + "] ";
        const int words = 3 + static_cast<int>(rng() % 9);
        for (int i = 0; i < words; ++i) {
            text += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
            text += i + 1 < words ? ' ' : '\n';
        }
    }
    // The loop stops after a whole line, so the last one is cut to reach the exact size.
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

Bytes FromString(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

} // namespace deflate_test
