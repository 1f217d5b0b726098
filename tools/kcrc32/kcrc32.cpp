// kcrc32 [--] FILE...: prints each file's CRC-32, size and name, so that a log can be checked
// against the entry an archive holds for it. Files that cannot be read are reported and skipped.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/tool_files.h"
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

constexpr tools::ToolInfo kTool = {"kcrc32",
                                   "usage: kcrc32 FILE...\n"
                                   "Prints the CRC-32, the size and the name of each file.\n"};

void ReportFailure(const char* action, const std::string& path) {
    tools::ReportFailure(kTool.name, action, path, std::strerror(errno));
}

// False, with the reason reported, when the file cannot be read to its end.
bool ChecksumOf(const std::string& path, std::vector<std::uint8_t>& buffer, Checksum* sum) {
    errno = 0;
    const FileHandle file(std::fopen(path.c_str(), "rb"));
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
    tools::ToolCommandLine line;
    if (const int status = tools::ParseCommandLine(argc, argv, kTool, {}, &line); status >= 0) {
        return status;
    }
    const std::vector<std::string>& paths = line.operands;
    if (paths.empty()) {
        return tools::BadArgument(kTool, "no file named");
    }
    std::vector<std::uint8_t> buffer(kReadSize);
    int status = 0;
    for (const std::string& path : paths) {
        Checksum sum;
        if (!ChecksumOf(path, buffer, &sum)) {
            status = 1;
            continue;
        }
        std::printf("%08" PRIx32 " %12" PRIu64 " %s\n", sum.crc, sum.size, path.c_str());
    }
    return status;
}
