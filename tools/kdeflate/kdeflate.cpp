// kdeflate [-1 .. -8] [-t N] IN OUT: writes the raw Deflate stream of the file IN to OUT, on N
// threads (1 to 64, default 1); the stream is the same for every N. OUT is written under a
// temporary name beside it and takes its place only once the whole stream was written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/common/tool_files.h"
#include "zip/deflate/deflate.h"
#include "zip/parallel/compression_threads.h"

namespace {

namespace zd = zip::deflate;

// Serves both as the size of the output buffer and as the capacity passed along with it to the
// compressor, so the two cannot drift apart.
constexpr std::uint32_t kBufferSize = 16384;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The one object both callbacks receive through their void pointer. An errno field of 0 means that
// side has not failed; main reads both fields once compression returns.
struct Job {
    std::FILE* in = nullptr;
    std::FILE* out = nullptr;
    int read_errno = 0;
    int write_errno = 0;
};

// fread returns less than max at the end of the file as well as on failure, and only ferror tells
// them apart. The returned count cannot carry that difference, so the error is left in the job,
// where the first one is kept.
std::uint32_t ReadInput(void* source, std::uint8_t* dest, std::uint32_t max) {
    auto* job = static_cast<Job*>(source);
    const std::size_t n = std::fread(dest, 1, max, job->in);
    if (n < max && std::ferror(job->in) && job->read_errno == 0) {
        job->read_errno = errno != 0 ? errno : EIO;
    }
    return static_cast<std::uint32_t>(n);
}

// A full write sets count to 0 and returns the number written. A short write leaves count as it
// was: if 5000 of 16384 bytes go out, it returns 5000 and count stays 16384.
std::uint32_t FlushOutput(void* writer, const std::uint8_t* data, std::uint32_t* count) {
    auto* job = static_cast<Job*>(writer);
    if (*count == 0) {
        return 0;
    }
    // Cleared so that a value left by an earlier call is not reported as the cause; if fwrite sets
    // none, EIO stands in and write_errno is still nonzero.
    errno = 0;
    const std::size_t n = std::fwrite(data, 1, *count, job->out);
    if (n != *count) {
        job->write_errno = errno != 0 ? errno : EIO;
        return static_cast<std::uint32_t>(n);
    }
    *count = 0;
    return static_cast<std::uint32_t>(n);
}

constexpr tools::ToolInfo kTool = {
    "kdeflate", "usage: kdeflate [-1 .. -8] [-t THREADS] IN OUT\n"
                "Writes the raw Deflate stream of the file IN to OUT (default level 8),\n"
                "compressed on 1 to 64 threads (default 1); the stream is the same.\n"
                "OUT is replaced only when the whole stream was written.\n"};

int Fail(const char* action, const std::string& path, const char* reason) {
    tools::ReportFailure(kTool.name, action, path, reason);
    return 1;
}

struct Arguments {
    int level = 8;
    unsigned threads = 1;
    std::vector<std::string> operands; // IN, OUT
};

// A parsed count of 0 means the text was refused, so main never sees 0 threads after Parse
// succeeds.
bool ParseThreads(const std::string& count, unsigned* threads) {
    *threads = zip::ParseThreadCount(count);
    return *threads != 0;
}

// -1 when the tool goes on to compress, else its exit status.
int Parse(int argc, char** argv, Arguments* arguments) {
    const std::vector<tools::ToolOption> known = {{"-1", false}, {"-2", false}, {"-3", false},
                                                  {"-4", false}, {"-5", false}, {"-6", false},
                                                  {"-7", false}, {"-8", false}, {"-t", true}};
    tools::ToolCommandLine line;
    if (const int status = tools::ParseCommandLine(argc, argv, kTool, known, &line); status >= 0) {
        return status;
    }
    for (const auto& [option, value] : line.options) {
        if (option != "-t") {
            // The known list admits only -1 to -8 besides -t, so the second character is a digit:
            // "-3" gives '3' - '0' = 3. When several levels are given, the last one wins.
            arguments->level = option[1] - '0';
        } else if (!ParseThreads(value, &arguments->threads)) {
            return tools::BadArgument(kTool, "-t takes a count of threads from 1 to " +
                                                 std::to_string(zip::kMaxCompressionThreads) +
                                                 ", not \"" + value + "\"");
        }
    }
    arguments->operands = line.operands;
    if (arguments->operands.size() != 2) {
        return tools::BadArgument(kTool, "one input and one output are needed");
    }
    // Checked before main opens or creates anything, so a refused command line leaves both files
    // untouched.
    if (tools::SameFile(arguments->operands[0], arguments->operands[1])) {
        return tools::BadArgument(kTool, "\"" + arguments->operands[1] +
                                             "\" is both the input and the output");
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (const int status = Parse(argc, argv, &arguments); status >= 0) {
        return status;
    }
    const std::string& in_path = arguments.operands[0];
    const std::string& out_path = arguments.operands[1];

    File in(std::fopen(in_path.c_str(), "rb"));
    if (!in) {
        return Fail("open input", in_path, std::strerror(errno));
    }
    // Declared before out, and so destroyed after it: on an early return the stream is closed
    // first and the temporary file is unlinked next.
    tools::PendingOutput output(out_path);
    const int fd = output.Create();
    File out(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
    if (!out) {
        // Either Create or fdopen may have failed. errno is saved before close can change it, and
        // the descriptor is closed here because without a stream nothing else owns it.
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        return Fail("create output", out_path, std::strerror(error));
    }

    Job job;
    job.in = in.get();
    job.out = out.get();
    const zd::StatePtr state = zd::new_state();
    std::vector<std::uint8_t> buffer(kBufferSize);
    // The last argument is one less than the requested count, so the default of 1 passes 0 and 64
    // passes 63. The count is unsigned, but it cannot wrap because ParseThreads refuses 0.
    const zd::Result result = zd::compress_parallel(*state, arguments.level, {ReadInput, &job},
                                                    {FlushOutput, &job, buffer.data(), kBufferSize},
                                                    arguments.threads - 1);

    // The job's errors are looked at before the compressor's result because they carry the
    // system's reason and tell which of the two files failed.
    if (job.read_errno != 0) {
        return Fail("read input", in_path, std::strerror(job.read_errno));
    }
    if (job.write_errno != 0) {
        return Fail("write output", out_path, std::strerror(job.write_errno));
    }
    if (result.error != zd::Error::none) {
        return Fail("compress", in_path, zd::error_text(result.error));
    }
    // Closing flushes what stdio still buffers, so a full disk may show only here; it has to
    // happen before Commit moves the file into place. release hands over the stream so that the
    // deleter does not close it a second time.
    if (std::fclose(out.release()) != 0) {
        return Fail("write output", out_path, std::strerror(errno));
    }
    if (!output.Commit()) {
        return Fail("create output", out_path, std::strerror(errno));
    }
    return 0;
}
