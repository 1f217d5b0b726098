/*
 * Builds the named inputs whose compressed streams are compared with captured sizes and digests.
 * Prose, BinaryRecords, LcgBytes and AntiCheatLog each start their own Lcg from a seed, append
 * pieces until the requested size is reached and cut off the overshoot, so one input does not
 * disturb another. FrozenCorpus calls them with fixed sizes and seeds and adds a few constant
 * inputs. The number and order of draws decide the bytes: an added, dropped or swapped draw shifts
 * what follows it and no longer fits the digests.
 */
#include "tests/zip/deflate/frozen_corpus.h"

#include <cstdint>
#include <cstdio>

namespace deflate_test {
namespace {

// The generator of bench/make_corpus.py, so both produce the same log.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : state_(seed) {}
    // The state wraps modulo 2^64 and the shift keeps its top 31 bits, so results run from 0 to
    // 2147483647.
    std::uint32_t Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Takes one draw and gives 0 to n - 1. n must not be 0, as the remainder would be undefined.
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }

private:
    std::uint64_t state_;
};

template <std::size_t N> const char* Pick(Lcg& rng, const char* const (&list)[N]) {
    return list[rng.Below(N)];
}

// Prose from a fixed vocabulary with punctuation and paragraphs: text with long and short
// repeats, like the licence texts of the benchmark.
Bytes Prose(std::size_t size, std::uint64_t seed) {
    static const char* const kWords[] = {
        "the",        "software", "licence",    "copy",     "distribute", "modify",    "terms",
        "of",         "and",      "or",         "to",       "any",        "person",    "work",
        "source",     "code",     "program",    "warranty", "without",    "in",        "that",
        "conditions", "notice",   "permission", "granted",  "free",       "rights",    "may",
        "you",        "this",     "version",    "under",    "provided",   "liability", "such"};
    Lcg rng(seed);
    std::string text;
    while (text.size() < size) {
        const std::uint32_t sentences = 1 + rng.Below(6);
        for (std::uint32_t s = 0; s < sentences; ++s) {
            const std::uint32_t words = 4 + rng.Below(14);
            for (std::uint32_t i = 0; i < words; ++i) {
                std::string word = Pick(rng, kWords);
                if (i == 0) {
                    // Changes the copy in word, not the vocabulary, and relies on each entry
                    // starting with a lowercase letter.
                    word[0] = static_cast<char>(word[0] - 'a' + 'A');
                }
                text += word;
                // A separator between words costs a draw; the last word of a sentence takes none,
                // because only the chosen branch of the conditional runs.
                text += i + 1 < words ? (rng.Below(9) == 0 ? ", " : " ") : ". ";
            }
        }
        text += "\n\n";
    }
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

// Records of small numbers, opcodes and zero padding with some noise: the middle ground between
// text and random bytes, like an executable.
Bytes BinaryRecords(std::size_t size, std::uint64_t seed) {
    static const std::uint8_t kOps[][4] = {{0x55, 0x89, 0xE5, 0x83}, {0x8B, 0x45, 0x08, 0x00},
                                           {0xE8, 0x00, 0x00, 0x00}, {0xC3, 0x90, 0x90, 0x90},
                                           {0x48, 0x8D, 0x05, 0x00}, {0x0F, 0x1F, 0x44, 0x00}};
    Lcg rng(seed);
    Bytes out;
    while (out.size() < size) {
        switch (rng.Below(4)) {
        case 0: {
            // The bound 6 is the number of rows in kOps and has to change with it.
            const auto& op = kOps[rng.Below(6)];
            out.insert(out.end(), op, op + 4);
            break;
        }
        case 1:
            // A count of 0 adds nothing, and the loop simply draws again.
            out.insert(out.end(), rng.Below(24), 0);
            break;
        case 2: {
            // Written low byte first: 0xABC gives BC 0A, and the second byte never exceeds 0x0F.
            const std::uint32_t v = rng.Below(4096);
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
            break;
        }
        default:
            out.push_back(static_cast<std::uint8_t>(rng.Next()));
            break;
        }
    }
    out.resize(size);
    return out;
}

// One draw fills four bytes, low byte first. Draws have 31 bits, so the fourth byte of each group
// stays below 0x80.
Bytes LcgBytes(std::size_t size, std::uint64_t seed) {
    Lcg rng(seed);
    Bytes out;
    while (out.size() < size) {
        const std::uint32_t v = rng.Next();
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    out.resize(size);
    return out;
}

} // namespace

Bytes AntiCheatLog(std::size_t size) {
    static const char* const kModules[] = {
        "GameMon.des", "npgmup.des", "npsc.des",     "ggscan.des", "npggNT.des", "GameGuard.des",
        "client.exe",  "d3d9.dll",   "kernel32.dll", "ntdll.dll",  "user32.dll", "ws2_32.dll"};
    static const char* const kEvents[] = {
        "scan start",         "scan done",           "module loaded",   "module unloaded",
        "hook detected",      "memory check failed", "speed check",     "update check",
        "heartbeat sent",     "heartbeat timeout",   "process opened",  "debugger check",
        "signature mismatch", "driver load failed",  "connection reset"};
    // INFO is listed three times out of five to make it the commonest level. The blank in "ERR "
    // keeps the column four characters wide.
    static const char* const kLevels[] = {"INFO", "INFO", "INFO", "WARN", "ERR "};
    Lcg rng(1951);
    std::string text;
    // Only the time of day is printed. This start is 22:13:20, and each line moves on by 0 to 4999
    // seconds, wrapping at midnight.
    std::uint64_t t = 1700000000;
    char line[256];
    while (text.size() < size) {
        t += rng.Below(5000);
        // Each draw is a statement of its own because C++ leaves the evaluation order of call
        // arguments open; draws inside the snprintf call could give different logs with different
        // compilers.
        const std::uint32_t ms = rng.Below(1000);
        const char* level = Pick(rng, kLevels);
        const char* event = Pick(rng, kEvents);
        const char* module = Pick(rng, kModules);
        const std::uint32_t pid = 1000 + rng.Below(9000);
        const std::uint32_t tid = rng.Below(65536);
        const std::uint32_t base = 0x400000 + rng.Below(4096) * 0x1000;
        const std::uint32_t code = rng.Below(0x10000);
        std::snprintf(line, sizeof line,
                      "[%02u:%02u:%02u.%03u] %s pid=%u tid=%04X %s: %s base=0x%08X code=0x%08X",
                      static_cast<unsigned>((t / 3600) % 24), static_cast<unsigned>((t / 60) % 60),
                      static_cast<unsigned>(t % 60), ms, level, pid, tid, event, module, base,
                      code);
        text += line;
        if (level[0] == 'E') {
            // Only ERR lines take these two extra draws, so the level picked also decides which
            // draws the next line gets.
            const std::uint32_t crc = rng.Next();
            const std::uint32_t retry = rng.Below(5);
            std::snprintf(line, sizeof line, " crc=0x%08X retry=%u", crc, retry);
            text += line;
        }
        text += "\r\n";
    }
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

std::vector<CorpusFile> FrozenCorpus() {
    Bytes runs;
    // Runs of 1 to 300 bytes, 45150 in all. Neighbouring runs never merge, since n % 7 changes at
    // each step: n = 6 gives g, n = 7 gives a.
    for (int n = 1; n <= 300; ++n) {
        runs.insert(runs.end(), static_cast<std::size_t>(n),
                    static_cast<std::uint8_t>('a' + n % 7));
    }
    // The frozen-output test finds its captured row by name and level, so an entry renamed here no
    // longer matches its rows.
    return {
        {"empty", {}},
        {"one byte", FromString("a")},
        {"three bytes", FromString("abc")},
        {"70000 x a", Bytes(70000, 'a')},
        {"runs 1..300", runs},
        {"prose 256 KiB", Prose(256 * 1024, 7)},
        {"binary records 768 KiB", BinaryRecords(768 * 1024, 11)},
        {"random 300 KiB", LcgBytes(300 * 1024, 2024)},
        {"anticheat.erl", AntiCheatLog(5 * 1024 * 1024)},
    };
}

} // namespace deflate_test
