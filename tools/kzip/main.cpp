// kzip [--time SECONDS] OUT.zip FILE...: writes an archive of the given files, each under its bare
// name, through the archive's handle operations, one file after the other. A collection adds its
// logs through zip::ParallelEntries instead, which writes the same bytes. With --time, every entry
// carries that moment (seconds since 1970-01-01 UTC) as its modification, access and creation
// time instead of the file's, so the same files give the same archive whenever they were written.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fixed_time_files.h"
#include "platform/system_error.h"
#include "platform/text/text.h"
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

int Usage() {
    std::fprintf(stderr, "usage: kzip [--time SECONDS] OUT.zip FILE...\n");
    return 2;
}

// Seconds since 1970 as the option gives them: digits only, within the 32-bit field of the
// archive's extended times.
bool ParseSeconds(const char* text, std::uint32_t* seconds) {
    if (*text == '\0') {
        return false;
    }
    std::uint64_t value = 0;
    for (const char* digit = text; *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(*digit - '0');
        if (value > 0x7FFFFFFFu) {
            return false;
        }
    }
    *seconds = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    std::uint32_t fixedSeconds = 0;
    const bool fixedTime = argc > 1 && std::string(argv[1]) == "--time";
    if (fixedTime) {
        if (argc < 3 || !ParseSeconds(argv[2], &fixedSeconds)) {
            std::fprintf(stderr, "kzip: --time takes seconds since 1970-01-01 UTC\n");
            return Usage();
        }
        first = 3;
    }
    if (argc - first < 1) {
        return Usage();
    }
    kzip::FixedTimeFiles fixedTimeFiles(platform::SystemFiles(), fixedSeconds);
    platform::FileSystem& files =
        fixedTime ? static_cast<platform::FileSystem&>(fixedTimeFiles) : platform::SystemFiles();

    const char* outPath = argv[first];
    std::uint32_t createError = 0;
    zip::ArchiveHandle* archive =
        zip::CreateArchive(platform::FromUtf8(outPath), files, &createError);
    if (archive == nullptr) {
        Report("create", outPath, createError, zip::ArchiveFileError);
        return 1;
    }
    bool failed = false;
    for (int i = first + 1; i < argc; ++i) {
        const std::string path = argv[i];
        const zip::ArchiveResult result =
            zip::AddArchiveEntry(archive, zip::EntryName(platform::FromUtf8(BareName(path))),
                                 zip::SourcePath(platform::FromUtf8(path)));
        if (result != zip::ArchiveOk) {
            Report("add", path, zip::ArchiveSystemError(archive), result);
            failed = true;
        }
    }
    std::uint32_t closeError = 0;
    const zip::ArchiveResult closed = zip::CloseArchive(archive, &closeError);
    if (closed != zip::ArchiveOk) {
        Report("write", outPath, closeError, closed);
        failed = true;
    }
    return failed ? 1 : 0;
}
