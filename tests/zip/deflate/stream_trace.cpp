/*
 * Decodes a deflate stream bit by bit and keeps both the output and the structure of each block.
 * TraceStream reads the block headers and passes one BitReader to Stored, Fixed or Dynamic; the
 * last two build Huffman decoders and share Symbols for the coded data. The output vector spans
 * the whole stream, because a match may reach back into earlier blocks. Any malformed input throws
 * Failure, which TraceStream turns into an error text.
 */
#include "tests/zip/deflate/stream_trace.h"

#include <stdexcept>

namespace deflate_test {
namespace {

// Indexed by symbol - 257. Symbol 266 has index 9: base 13 and one extra bit, so length 13 or 14.
const int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Indexed by distance code. Code 4 gives 5 or 6; code 29 adds 13 extra bits to 24577 and so
// reaches 32768.
const int kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                           33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Header position to code-length symbol. Positions beyond hclen are not sent and keep length 0.
const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BitReader {
public:
    // Keeps a reference, so the data must outlive the reader.
    explicit BitReader(const std::vector<std::uint8_t>& data) : data_(data) {}
    int Bit() {
        if (pos_ >= data_.size() * 8) {
            throw Failure("stream ends early");
        }
        const int bit = (data_[pos_ / 8] >> (pos_ % 8)) & 1;
        ++pos_;
        return bit;
    }
    // The first bit read becomes the lowest bit of the result. With n = 0 it returns 0 and
    // consumes nothing, which codes without extra bits rely on.
    std::uint32_t Bits(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            v |= static_cast<std::uint32_t>(Bit()) << i;
        }
        return v;
    }
    // Moves to the next byte boundary and stays put if already on one: 10 becomes 16, 16 stays 16.
    void Align() { pos_ = (pos_ + 7) / 8 * 8; }
    std::size_t BytesUsed() const { return (pos_ + 7) / 8; }

private:
    const std::vector<std::uint8_t>& data_;
    std::size_t pos_ = 0;
};

// Canonical code from lengths; decodes bit by bit, most significant code bit first.
class Huffman {
public:
    explicit Huffman(const std::vector<int>& lengths) : lengths_(lengths) {
        int count[16] = {};
        for (int len : lengths) {
            if (len < 0 || len > 15) {
                throw Failure("code length out of range");
            }
            count[len]++;
        }
        count[0] = 0;
        int code = 0;
        long left = 1;
        for (int len = 1; len <= 15; ++len) {
            // left counts the unused codes of the current length: it doubles with each extra bit
            // and drops by the codes assigned. Below zero, the lengths ask for more codes than
            // exist.
            left = left * 2 - count[len];
            if (left < 0) {
                throw Failure("over-subscribed code");
            }
            // The first code of each length follows from the counts alone. Lengths {2, 1, 3, 3}
            // give first codes 0, 10 and 110 in binary for lengths 1, 2 and 3.
            first_[len] = code;
            code = (code + count[len]) << 1;
            count_[len] = count[len];
        }
        int offs[16] = {};
        for (int len = 1; len < 15; ++len) {
            offs[len + 1] = offs[len] + count[len];
        }
        sorted_.resize(lengths.size());
        // Orders the used symbols by length, then by value, as s runs upwards. Lengths {2, 1, 3,
        // 3} give 1, 0, 2, 3.
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] != 0) {
                sorted_[offs[lengths[s]]++] = static_cast<int>(s);
            }
        }
        // An incomplete code is no error here; callers that need a complete one ask for it.
        complete_ = left == 0;
    }
    bool complete() const { return complete_; }
    int Decode(BitReader& in) const {
        int code = 0;
        int index = 0;
        for (int len = 1; len <= 15; ++len) {
            code |= in.Bit();
            const int c = count_[len];
            // code never falls below first_[len], so one comparison is enough. With lengths {2, 1,
            // 3, 3}, the bits 111 fail at lengths 1 and 2, leaving index 2; at length 3, 7 - 6 = 1
            // is below the count 2 and sorted_[3] is symbol 3.
            if (code - first_[len] < c) {
                return sorted_[index + code - first_[len]];
            }
            index += c;
            code <<= 1;
        }
        throw Failure("bad code");
    }

private:
    std::vector<int> lengths_;
    std::vector<int> sorted_;
    int first_[16] = {};
    int count_[16] = {};
    bool complete_ = false;
};

void Symbols(BitReader& in, const Huffman& lit, const Huffman& dist, TracedBlock& block,
             std::vector<std::uint8_t>& out) {
    for (;;) {
        const int sym = lit.Decode(in);
        if (sym < 256) {
            block.symbols.push_back(Symbol::Lit(sym));
            out.push_back(static_cast<std::uint8_t>(sym));
            continue;
        }
        if (sym == 256) {
            return;
        }
        // 286 and 287 have codes in the fixed table and can get them in a dynamic one, but they
        // lie past the end of the length tables.
        if (sym > 285) {
            throw Failure("bad length code");
        }
        // The extra length bits come before the distance code in the stream, so this read has to
        // stay ahead of the next Decode.
        const int len = kLengthBase[sym - 257] + static_cast<int>(in.Bits(kLengthExtra[sym - 257]));
        const int dcode = dist.Decode(in);
        if (dcode > 29) {
            throw Failure("bad distance code");
        }
        const int d = kDistBase[dcode] + static_cast<int>(in.Bits(kDistExtra[dcode]));
        if (static_cast<std::size_t>(d) > out.size()) {
            throw Failure("distance too far back");
        }
        block.symbols.push_back(Symbol::Match(len, d));
        // Copies byte by byte because source and target overlap when d < len: with d = 1, each new
        // byte is the source of the next.
        for (int i = 0; i < len; ++i) {
            out.push_back(out[out.size() - static_cast<std::size_t>(d)]);
        }
    }
}

void Dynamic(BitReader& in, TracedBlock& block, std::vector<std::uint8_t>& out) {
    block.hlit = static_cast<int>(in.Bits(5)) + 257;
    block.hdist = static_cast<int>(in.Bits(5)) + 1;
    block.hclen = static_cast<int>(in.Bits(4)) + 4;
    block.len_lengths.assign(19, 0);
    for (int i = 0; i < block.hclen; ++i) {
        block.len_lengths[kOrder[i]] = static_cast<int>(in.Bits(3));
    }
    const Huffman len_code(block.len_lengths);
    if (!len_code.complete()) {
        throw Failure("incomplete code-length code");
    }
    std::vector<int> lengths;
    // Literal and distance lengths form one sequence, so a repeat may run across the border
    // between them; they are split only afterwards.
    while (lengths.size() < static_cast<std::size_t>(block.hlit + block.hdist)) {
        const int sym = len_code.Decode(in);
        if (sym < 16) {
            lengths.push_back(sym);
        } else if (sym == 16) {
            if (lengths.empty()) {
                throw Failure("repeat with no previous length");
            }
            const int n = 3 + static_cast<int>(in.Bits(2));
            lengths.insert(lengths.end(), n, lengths.back());
        } else {
            const int n =
                sym == 17 ? 3 + static_cast<int>(in.Bits(3)) : 11 + static_cast<int>(in.Bits(7));
            lengths.insert(lengths.end(), n, 0);
        }
    }
    // A repeat can overshoot: with 258 lengths expected and 250 read, a zero run of 11 ends at
    // 261.
    if (lengths.size() != static_cast<std::size_t>(block.hlit + block.hdist)) {
        throw Failure("code lengths run past the counts");
    }
    block.lit_lengths.assign(lengths.begin(), lengths.begin() + block.hlit);
    block.dist_lengths.assign(lengths.begin() + block.hlit, lengths.end());
    const Huffman lit(block.lit_lengths);
    const Huffman dist(block.dist_lengths);
    // Both codes must fill their code space, so a lone one-bit distance code is refused too.
    if (!lit.complete() || !dist.complete()) {
        throw Failure("incomplete literal or distance code");
    }
    Symbols(in, lit, dist, block, out);
}

void Fixed(BitReader& in, TracedBlock& block, std::vector<std::uint8_t>& out) {
    std::vector<int> lit(288);
    for (int i = 0; i < 288; ++i) {
        lit[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    }
    // Thirty codes of five bits leave two patterns unused. This code is therefore incomplete, and
    // Decode rejects those patterns.
    const std::vector<int> dist(30, 5);
    Symbols(in, Huffman(lit), Huffman(dist), block, out);
}

// Records no symbols, only stored_length, and appends the raw bytes to the output.
void Stored(BitReader& in, const std::vector<std::uint8_t>& data, TracedBlock& block,
            std::vector<std::uint8_t>& out) {
    in.Align();
    const std::uint32_t len = in.Bits(16);
    const std::uint32_t nlen = in.Bits(16);
    if ((len ^ 0xFFFF) != nlen) {
        throw Failure("LEN and NLEN disagree");
    }
    block.stored_length = len;
    for (std::uint32_t i = 0; i < len; ++i) {
        out.push_back(static_cast<std::uint8_t>(in.Bits(8)));
    }
    (void)data;
}

} // namespace

// On failure, ok stays false and bytes_used stays 0. The blocks finished so far are kept, but the
// broken one is missing from blocks although its bytes may already be in output. Bytes after the
// final block are no error; bytes_used shows where the stream ended.
Trace TraceStream(const std::vector<std::uint8_t>& stream) {
    Trace trace;
    BitReader in(stream);
    try {
        bool final = false;
        while (!final) {
            TracedBlock block;
            const std::size_t before = trace.output.size();
            final = block.final = in.Bit() != 0;
            block.type = static_cast<int>(in.Bits(2));
            switch (block.type) {
            case 0:
                Stored(in, stream, block, trace.output);
                break;
            case 1:
                Fixed(in, block, trace.output);
                break;
            case 2:
                Dynamic(in, block, trace.output);
                break;
            default:
                throw Failure("reserved block type");
            }
            block.input_bytes = trace.output.size() - before;
            trace.blocks.push_back(std::move(block));
        }
        trace.bytes_used = in.BytesUsed();
        trace.ok = true;
    } catch (const Failure& failure) {
        trace.error = failure.what();
    }
    return trace;
}

// Stored blocks contribute nothing, as they carry no symbols.
std::vector<Symbol> AllSymbols(const Trace& trace) {
    std::vector<Symbol> all;
    for (const TracedBlock& block : trace.blocks) {
        all.insert(all.end(), block.symbols.begin(), block.symbols.end());
    }
    return all;
}

} // namespace deflate_test
