/*
 * Prepares what the archive tests work on: folders under one root, repeatable log data, and a JSON
 * sidecar that tells outside readers what an archive should hold. Paths travel as UTF-16 strings
 * and become filesystem paths only at the file calls. A sidecar's path is the archive's path with
 * .json added, which lets a reader pair the two.
 */
#include "tests/zip/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/text/text.h"

namespace ziptest {
namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::u16string& p) {
    return fs::path(p);
}

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Hex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

} // namespace

std::u16string ScratchDir(const std::string& sub) {
    const char* root = std::getenv("KESTRO_TEST_TMP");
    const std::string base = root != nullptr ? root : "kestro-test-tmp";
    const std::u16string dir = platform::FromUtf8(base + "/" + sub);
    fs::create_directories(PathOf(dir));
    return dir;
}

std::u16string ReaderArchivePath(const std::string& name) {
    return Join(ScratchDir("archives"), name + ".zip");
}

void ExpectForReaders(const std::u16string& archivePath, const ExpectedEntries& entries) {
    std::ostringstream json;
    json << "{\"entries\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        json << (i ? ",\n" : "\n") << "  {\"name\": " << JsonString(entries[i].first)
             << ", \"hex\": \"" << Hex(entries[i].second) << "\"}";
    }
    json << "\n]}\n";
    const std::string text = json.str();
    WriteFileBytes(archivePath + u".json", Bytes(text.begin(), text.end()));
}

std::u16string Join(const std::u16string& dir, const std::string& name) {
    return dir + u"/" + platform::FromUtf8(name);
}

void WriteFileBytes(const std::u16string& path, const Bytes& bytes) {
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFileBytes(const std::u16string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::u16string& path) {
    std::error_code ec;
    return fs::exists(PathOf(path), ec);
}

// Write permission is added first because Windows refuses to delete a read-only file. Errors go
// into ec and are dropped, so a missing file is no failure.
void RemoveFile(const std::u16string& path) {
    std::error_code ec;
    fs::permissions(PathOf(path), fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove(PathOf(path), ec);
}

Bytes LogText(std::uint32_t seed, std::size_t count) {
    static const char* const words[] = {"npgl",  "error", "0x0000B2", "hack",  "detected",
                                        "scan",  "ok",    "module",   "load",  "failed",
                                        "speed", "retry", "callback", "ggerr", "\r\n"};
    // The standard fixes the sequence of mt19937 but not the results of its distributions; plain
    // remainders keep the text for a seed the same with every library.
    std::mt19937 rng(seed);
    std::string text;
    while (text.size() < count) {
        text += "[" + std::to_string(rng() % 100000) + "] ";
        for (int i = 0, n = 3 + static_cast<int>(rng() % 6); i < n; ++i) {
            text += words[rng() % (sizeof words / sizeof words[0])];
            text += ' ';
        }
        text += "\r\n";
    }
    // The loop appends whole lines and may overshoot, so the cut to exactly count can fall inside
    // a line.
    text.resize(count);
    return Bytes(text.begin(), text.end());
}

// Starts from all ones and inverts at the end, so empty data gives 0. Each byte enters at the low
// end and is shifted out to the right, which matches the reflected polynomial 0xEDB88320.
std::uint32_t ReferenceCrc32(const Bytes& data) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : data) {
        c ^= b;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        }
    }
    return ~c;
}

} // namespace ziptest
