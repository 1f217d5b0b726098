// kzip OUT.zip FILE...: writes an archive of the given files, each under its bare name, through
// the same calls the collection makes.
#include <cstdio>
#include <string>

#include "platform/text.h"
#include "zip/archive.h"

namespace {

// The part after the last separator: the name the file gets inside the archive.
std::string BareName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Report(const char* what, const std::string& name, zip::ArchiveResult result) {
    std::fprintf(stderr, "kzip: %s %s: %s (0x%X)\n", what, name.c_str(),
                 zip::ArchiveResultName(result), static_cast<unsigned>(result));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kzip OUT.zip FILE...\n");
        return 2;
    }
    zip::ArchiveHandle* archive = zip::CreateArchive(platform::FromUtf8(argv[1]));
    if (archive == nullptr) {
        std::fprintf(stderr, "kzip: cannot create %s\n", argv[1]);
        return 1;
    }
    bool failed = false;
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        const zip::ArchiveResult result = zip::AddArchiveEntry(
            archive, platform::FromUtf8(BareName(path)), platform::FromUtf8(path));
        if (result != zip::ArchiveOk) {
            Report("adding", path, result);
            failed = true;
        }
    }
    const zip::ArchiveResult closed = zip::CloseArchive(archive);
    if (closed != zip::ArchiveOk) {
        Report("closing", argv[1], closed);
        failed = true;
    }
    return failed ? 1 : 0;
}
