/*
 * Handles output files and command lines for the tools. An output goes through Create, the
 * caller's writing, then Commit; the destructor unlinks whatever Create made and Commit did not
 * move. Special files bypass the temporary name, and the two flags in PendingOutput record which
 * case applies.
 */
#include "tools/common/tool_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tools {

// Compares device and inode after following links. If either path does not exist the answer is
// false, so an output yet to be created never counts as an input.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

PendingOutput::PendingOutput(std::string path) : path_(std::move(path)) {}

PendingOutput::~PendingOutput() {
    if (created_) {
        ::unlink(temporary_.c_str());
    }
}

bool IsSpecialFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
           !S_ISDIR(status.st_mode);
}

int PendingOutput::Create() {
    if (IsSpecialFile(path_)) {
        direct_ = true;
        // created_ stays false here, so the destructor never unlinks the device or pipe itself.
        temporary_ = path_;
        return ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    // The temporary sits in the output's own folder because rename cannot cross file systems.
    // mkstemp replaces the six X characters in place, so temporary_ then holds the real name.
    temporary_ = path_ + ".XXXXXX";
    const int fd = ::mkstemp(temporary_.data());
    created_ = fd >= 0;
    return fd;
}

bool PendingOutput::Commit() {
    if (direct_) {
        return true;
    }
    // mkstemp keeps a file to its owner; the output gets what any new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022 the file gets 0666 & ~022 = 0644. The rights are set before the rename,
    // so the output never appears under its final name with mkstemp's narrower ones.
    if (::chmod(temporary_.c_str(), 0666 & ~mask) != 0 ||
        ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        // unlink may overwrite errno, so the reason for the failure is kept across it for the
        // caller.
        const int error = errno;
        ::unlink(temporary_.c_str());
        created_ = false;
        errno = error;
        return false;
    }
    created_ = false;
    return true;
}

namespace {

const ToolOption* Find(const std::vector<ToolOption>& known, const std::string& name) {
    for (const ToolOption& option : known) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

} // namespace

int ParseCommandLine(int argc, char** argv, const ToolInfo& tool,
                     const std::vector<ToolOption>& known, ToolCommandLine* line) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            line->operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            std::fputs(tool.usage, stdout);
            return 0;
        } else if (argument == "--version") {
            std::printf("%s %s\n", tool.name, KESTRO_VERSION);
            return 0;
        } else if (const ToolOption* option = Find(known, argument); option == nullptr) {
            return BadArgument(tool, "unknown option \"" + argument + "\"");
        } else if (!option->takesValue) {
            line->options.emplace_back(argument, std::string());
        } else if (i + 1 < argc) {
            // The next argument is taken as the value whatever it looks like, so a "--" after such
            // an option is its value and does not end the options.
            line->options.emplace_back(argument, argv[++i]);
        } else {
            return BadArgument(tool, argument + " takes a value");
        }
    }
    return -1;
}

int BadArgument(const ToolInfo& tool, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n%s", tool.name, problem.c_str(), tool.usage);
    return 2;
}

void ReportFailure(const char* tool, const char* action, const std::string& path,
                   const std::string& reason) {
    std::fprintf(stderr, "%s: cannot %s \"%s\"%s%s\n", tool, action, path.c_str(),
                 reason.empty() ? "" : ": ", reason.c_str());
}

} // namespace tools
