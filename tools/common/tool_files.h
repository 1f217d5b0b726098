#pragma once
// What every tool does with its files and its command line alike: an output that appears only
// whole, never in the place of an input, and options told from file names.
#include <string>
#include <utility>
#include <vector>

namespace tools {

// Whether the two paths name one existing file, whatever their text (links, "..", another name).
bool SameFile(const std::string& a, const std::string& b);

// A tool's output file, written under a temporary name beside it and moved into place by Commit
// only once the tool succeeded: a failed run leaves neither a partial output nor, where the output
// already existed, anything but the file as it was.
class PendingOutput {
public:
    explicit PendingOutput(std::string path);
    ~PendingOutput(); // removes the temporary file unless it was moved into place
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    // Creates the temporary file, empty, and returns its descriptor, which the caller owns; -1
    // with errno when it cannot be created. An output that is no file to replace (a device, a
    // pipe: IsSpecialFile) is opened and written as it is, and Commit has nothing to move.
    int Create();
    const std::string& temporaryPath() const { return temporary_; }
    // Gives the temporary file the rights a new file gets and renames it over the output. False
    // with errno when it cannot be moved into place; it is then removed.
    bool Commit();

private:
    std::string path_;
    std::string temporary_;
    bool created_ = false;
    bool direct_ = false;
};

// Whether `path` names something that exists and is neither an ordinary file nor a folder: a
// device or a pipe, never to be replaced by a file.
bool IsSpecialFile(const std::string& path);

// A tool's name and its usage text.
struct ToolInfo {
    const char* name;
    const char* usage;
};

// An option of a tool's own ("-t", "--time", "-1"), and whether the next argument is its value.
struct ToolOption {
    const char* name;
    bool takesValue;
};

struct ToolCommandLine {
    std::vector<std::pair<std::string, std::string>> options; // as given, with their values
    std::vector<std::string> operands;
};

// Splits the command line into the tool's options and its operands. An argument that begins with
// '-' ("-" alone too) is an option, unless it follows "--"; every tool also takes "-h" and
// "--help" (the usage, on standard output) and "--version". -1 when the tool goes on, else its
// exit status: 0 after the help or the version, 2 after an option it does not know or one
// without its value.
int ParseCommandLine(int argc, char** argv, const ToolInfo& tool,
                     const std::vector<ToolOption>& known, ToolCommandLine* line);

// "TOOL: problem" and the usage on standard error; 2, the exit status of a bad argument.
int BadArgument(const ToolInfo& tool, const std::string& problem);

// "TOOL: cannot ACTION "PATH": REASON" on standard error, the way the program reports.
void ReportFailure(const char* tool, const char* action, const std::string& path,
                   const std::string& reason);

} // namespace tools
