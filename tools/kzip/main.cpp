// kzip OUT.zip FILE...: writes an archive of the given files, each under its bare name, through
// the archive's handle operations, one file after the other. A collection adds its logs through
// zip::ParallelEntries instead, which writes the same bytes.
#include <cstdio>
#include <string>

#include "platform/system_error.h"
#include "platform/text.h"
#include "zip/archive.h"

namespace {

// The part after the last separator: the name the file gets inside the archive.
std::string BareName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "kzip: cannot add "path": the system's reason (result)", the way the console run reports.
void Report(const char* action, const std::string& path, std::uint32_t systemError,
            zip::ArchiveResult result) {
    const std::string reason = platform::ToUtf8(platform::SystemErrorText(systemError));
    std::fprintf(stderr, "kzip: cannot %s \"%s\"%s%s (%s)\n", action, path.c_str(),
                 reason.empty() ? "" : ": ", reason.c_str(), zip::ArchiveResultName(result));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kzip OUT.zip FILE...\n");
        return 2;
    }
    std::uint32_t createError = 0;
    zip::ArchiveHandle* archive =
        zip::CreateArchive(platform::FromUtf8(argv[1]), platform::SystemFiles(), &createError);
    if (archive == nullptr) {
        Report("create", argv[1], createError, zip::ArchiveFileError);
        return 1;
    }
    bool failed = false;
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        const zip::ArchiveResult result = zip::AddArchiveEntry(
            archive, platform::FromUtf8(BareName(path)), platform::FromUtf8(path));
        if (result != zip::ArchiveOk) {
            Report("add", path, zip::ArchiveSystemError(archive), result);
            failed = true;
        }
    }
    std::uint32_t closeError = 0;
    const zip::ArchiveResult closed = zip::CloseArchive(archive, &closeError);
    if (closed != zip::ArchiveOk) {
        Report("write", argv[1], closeError, closed);
        failed = true;
    }
    return failed ? 1 : 0;
}
