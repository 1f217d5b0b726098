#pragma once
// A small, slow RFC 1951 decoder that records the structure of a stream: block types, header
// fields, code lengths and the symbol sequence. Tests use it to check what a stream says, not only
// that it inflates.
#include <cstdint>
#include <string>
#include <vector>

namespace deflate_test {

struct Symbol {
    int literal = -1; // byte value for a literal, else -1
    int length = 0;   // match length, 0 for a literal
    int distance = 0; // match distance

    static Symbol Lit(int byte) { return {byte, 0, 0}; }
    static Symbol Match(int len, int dist) { return {-1, len, dist}; }
    bool operator==(const Symbol& o) const {
        return literal == o.literal && length == o.length && distance == o.distance;
    }
};

struct TracedBlock {
    bool final = false;
    int type = -1; // 0 stored, 1 fixed, 2 dynamic
    int hlit = 0, hdist = 0, hclen = 0;
    std::vector<int> lit_lengths, dist_lengths, len_lengths;
    std::vector<Symbol> symbols;
    std::uint32_t stored_length = 0;
    std::size_t input_bytes = 0; // bytes of output this block produced
};

struct Trace {
    bool ok = false;
    std::string error;
    std::vector<TracedBlock> blocks;
    std::vector<std::uint8_t> output;
    std::size_t bytes_used = 0; // whole bytes of the stream consumed
};

Trace TraceStream(const std::vector<std::uint8_t>& stream);

// Symbols of all blocks, in order.
std::vector<Symbol> AllSymbols(const Trace& trace);

} // namespace deflate_test
