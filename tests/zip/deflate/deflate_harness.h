#pragma once
// Runs the compressor the way the archive writer does, over bytes in memory, and records every
// call of the flush callback.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_data.h"
#include "zip/deflate/deflate_internal.h"
#include "zip/deflate/parse_record.h"

namespace deflate_test {

using Bytes = std::vector<std::uint8_t>;

// How the flush callback behaves.
enum class Sink {
    TakesAll,     // the archive takes every byte
    TakesNothing, // every write fails: the count stays as it was
    TakesHalf,    // every write is short: half the bytes, count set to 0
};

struct FlushCall {
    const std::uint8_t* data;
    std::uint32_t count;
};

struct Harness {
    Harness();

    zip::deflate::StatePtr state;
    Bytes buffer;
    Bytes input;
    std::size_t read_offset = 0;
    std::size_t read_chunk = 0; // 0: hand over as much as asked
    Sink sink = Sink::TakesAll;
    std::size_t fail_after_bytes = 0; // with TakesNothing: bytes taken before the writes fail
    Bytes output;
    std::vector<FlushCall> calls;
    bool call_outside_buffer_or_window = false; // a flush offered memory it does not own
    bool threaded = false; // stored blocks come from the input the threads read, not the window
};

struct Result {
    Bytes stream;
    std::uint32_t size = 0;
    zip::deflate::Error error = zip::deflate::Error::none;
    std::vector<FlushCall> calls;
    bool stray_flush = false;
};

struct Options {
    int level = 8;
    std::uint32_t capacity = 16384;
    std::size_t read_chunk = 0;
    Sink sink = Sink::TakesAll;
    std::size_t fail_after_bytes = 0;
    // More than 0: the parse is shared with that many helper threads, the input cut as `stretches`
    // says (the defaults when null), which also receives the counts of joins.
    unsigned helpers = 0;
    zip::deflate::StretchOptions* stretches = nullptr;
};

// Compresses `input` with `harness`'s state, which keeps whatever the previous entry left in it.
Result Compress(Harness& harness, const Bytes& input, const Options& options = {});

// Compresses with a fresh state.
Result Compress(const Bytes& input, const Options& options = {});

// Raw inflate by zlib, the independent judge. Sets `ok` to false when zlib rejects the stream
// or when it does not end exactly at the stream's last byte.
Bytes Inflate(const Bytes& stream, bool& ok);

using testdata::Fnv1a64;
using testdata::RandomBytes;
Bytes TextLike(std::size_t size, std::uint32_t seed);
Bytes FromString(const std::string& text);

} // namespace deflate_test
