#pragma once
// Inputs of the frozen-output comparison, generated from fixed seeds so that every machine
// builds the same bytes. The anti-cheat log is the benchmark's anticheat.erl byte for byte.
#include <string>
#include <vector>

#include "tests/zip/deflate/deflate_harness.h"

namespace deflate_test {

struct CorpusFile {
    std::string name;
    Bytes bytes;
};

// The benchmark's synthetic error log (bench/make_corpus.py, seed 1951).
Bytes AntiCheatLog(std::size_t size);

std::vector<CorpusFile> FrozenCorpus();

} // namespace deflate_test
