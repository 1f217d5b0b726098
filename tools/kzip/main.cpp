// kzip [--time SECONDS] OUT.zip FILE...: writes an archive of the given files, each under its bare
// name, through the archive's handle operations, one file after the other. A collection adds its
// logs through zip::ParallelEntries instead, which writes the same bytes. With --time, every entry
// carries that moment (seconds since 1970-01-01 UTC) as its modification, access and creation
// time instead of the file's, so the same files give the same archive whenever they were written.
//
// The archive is written beside OUT.zip under a temporary name and takes its place only when
// every file was added: a failed run leaves OUT.zip as it was.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "fixed_time_files.h"
#include "platform/system_error.h"
#include "platform/text/text.h"
#include "tools/common/tool_files.h"
#include "zip/archive.h"

namespace {

constexpr tools::ToolInfo kTool = {
    "kzip",
    "usage: kzip [--time SECONDS] OUT.zip FILE...\n"
    "Writes the archive OUT.zip of the files, each under its bare name. With --time, every entry\n"
    "carries that moment (seconds since 1970-01-01 UTC) as its times instead of the file's.\n"
    "OUT.zip is replaced only when every file was added.\n"};

// The part after the last separator: the name the file gets inside the archive.
std::string BareName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The system's reason, or what the result says where the system gave none.
std::string ReasonOf(std::uint32_t systemError, zip::ArchiveResult result) {
    const std::string reason = platform::ToUtf8(platform::SystemErrorText(systemError));
    if (!reason.empty()) {
        return reason;
    }
    switch (result) {
    case zip::ArchiveFileError:
        return "the file cannot be read";
    case zip::ArchiveBadArgument:
        return "the entry has no name";
    default:
        return "the archive cannot be written";
    }
}

// Seconds since 1970 as the option gives them: digits only, within the 32-bit field of the
// archive's extended times.
bool ParseSeconds(const std::string& text, std::uint32_t* seconds) {
    if (text.empty()) {
        return false;
    }
    std::uint64_t value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
        if (value > 0x7FFFFFFFu) {
            return false;
        }
    }
    *seconds = static_cast<std::uint32_t>(value);
    return true;
}

struct Arguments {
    bool fixedTime = false;
    std::uint32_t fixedSeconds = 0;
    std::vector<std::string> operands; // the archive, then the files
};

// -1 when the tool goes on to write the archive, else its exit status.
int Parse(int argc, char** argv, Arguments* arguments) {
    tools::ToolCommandLine line;
    if (const int status = tools::ParseCommandLine(argc, argv, kTool, {{"--time", true}}, &line);
        status >= 0) {
        return status;
    }
    for (const auto& [option, value] : line.options) {
        if (!ParseSeconds(value, &arguments->fixedSeconds)) {
            return tools::BadArgument(kTool, option + " takes seconds since 1970-01-01 UTC");
        }
        arguments->fixedTime = true;
    }
    arguments->operands = line.operands;
    if (arguments->operands.empty()) {
        return tools::BadArgument(kTool, "no archive named");
    }
    for (std::size_t i = 1; i < arguments->operands.size(); ++i) {
        if (tools::SameFile(arguments->operands[0], arguments->operands[i])) {
            return tools::BadArgument(kTool,
                                      "\"" + arguments->operands[i] +
                                          "\" is both the archive and one of the files to add");
        }
    }
    return -1;
}

// Adds every file; false when any could not be added or the archive could not be finished.
bool WriteArchive(const std::string& outPath, const std::string& temporaryPath,
                  const Arguments& arguments) {
    kzip::FixedTimeFiles fixedTimeFiles(platform::SystemFiles(), arguments.fixedSeconds);
    platform::FileSystem& files = arguments.fixedTime
                                      ? static_cast<platform::FileSystem&>(fixedTimeFiles)
                                      : platform::SystemFiles();
    std::uint32_t createError = 0;
    zip::ArchiveHandle* archive =
        zip::CreateArchive(platform::FromUtf8(temporaryPath), files, &createError);
    if (archive == nullptr) {
        tools::ReportFailure(kTool.name, "create", outPath,
                             ReasonOf(createError, zip::ArchiveFileError));
        return false;
    }
    bool failed = false;
    for (std::size_t i = 1; i < arguments.operands.size(); ++i) {
        const std::string& path = arguments.operands[i];
        const zip::ArchiveResult result =
            zip::AddArchiveEntry(archive, zip::EntryName(platform::FromUtf8(BareName(path))),
                                 zip::SourcePath(platform::FromUtf8(path)));
        if (result != zip::ArchiveOk) {
            tools::ReportFailure(kTool.name, "add", path,
                                 ReasonOf(zip::ArchiveSystemError(archive), result));
            failed = true;
        }
    }
    std::uint32_t closeError = 0;
    const zip::ArchiveResult closed = zip::CloseArchive(archive, &closeError);
    if (closed != zip::ArchiveOk) {
        tools::ReportFailure(kTool.name, "write", outPath, ReasonOf(closeError, closed));
        failed = true;
    }
    return !failed;
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (const int status = Parse(argc, argv, &arguments); status >= 0) {
        return status;
    }
    const std::string& outPath = arguments.operands[0];
    // An archive is a file: a device or a pipe is never written as one.
    if (tools::IsSpecialFile(outPath)) {
        tools::ReportFailure(kTool.name, "create", outPath, "not an ordinary file");
        return 1;
    }
    tools::PendingOutput output(outPath);
    const int reserved = output.Create();
    if (reserved < 0) {
        tools::ReportFailure(kTool.name, "create", outPath, std::strerror(errno));
        return 1;
    }
    ::close(reserved);
    if (!WriteArchive(outPath, output.temporaryPath(), arguments)) {
        return 1;
    }
    if (!output.Commit()) {
        tools::ReportFailure(kTool.name, "create", outPath, std::strerror(errno));
        return 1;
    }
    return 0;
}
