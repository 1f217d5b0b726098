// kcrc32 FILE...: prints each file's CRC-32, size and name, so that a log can be checked against
// the entry an archive holds for it. Files that cannot be read are reported and skipped.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "zip/crc32/crc32.h"

namespace {

constexpr std::size_t kReadSize = std::size_t{1} << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct Checksum {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

void ReportFailure(const char* action, const char* path) {
    std::fprintf(stderr, "kcrc32: cannot %s '%s': %s\n", action, path, std::strerror(errno));
}

// False, with the reason reported, when the file cannot be read to its end.
bool ChecksumOf(const char* path, std::vector<std::uint8_t>& buffer, Checksum* sum) {
    errno = 0;
    const FileHandle file(std::fopen(path, "rb"));
    if (!file) {
        ReportFailure("open", path);
        return false;
    }
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
        sum->crc = zip::UpdateCrc32(sum->crc, buffer.data(), got);
        sum->size += got;
        if (got < buffer.size()) {
            break;
        }
    }
    if (std::ferror(file.get()) != 0) {
        ReportFailure("read", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kcrc32 FILE...\n");
        return 2;
    }
    std::vector<std::uint8_t> buffer(kReadSize);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        Checksum sum;
        if (!ChecksumOf(argv[i], buffer, &sum)) {
            status = 1;
            continue;
        }
        std::printf("%08" PRIx32 " %12" PRIu64 " %s\n", sum.crc, sum.size, argv[i]);
    }
    return status;
}
