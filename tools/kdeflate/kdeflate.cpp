// kdeflate [-1 .. -8] [-t N] IN OUT: writes the raw Deflate stream of the file IN to OUT, on N
// threads (1 to 8, default 1); the stream is the same for every N.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zip/deflate/deflate.h"

namespace {

namespace zd = zip::deflate;

constexpr std::uint32_t kBufferSize = 16384;

// Closes the file on every return path of main. unique_ptr doesn't call it for a null pointer, so
// a failed fopen needs no special case.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Passed as the untyped pointer to both callbacks, which leave the system's reason here for main
// to report. Zero means no failure. The streams are borrowed and stay owned by main.
struct Job {
    std::FILE* in = nullptr;
    std::FILE* out = nullptr;
    int read_errno = 0;
    int write_errno = 0;
};

std::uint32_t ReadInput(void* source, std::uint8_t* dest, std::uint32_t max) {
    auto* job = static_cast<Job*>(source);
    const std::size_t n = std::fread(dest, 1, max, job->in);
    // A short read alone may just be the end of the file; ferror tells the two apart. The first
    // failure's code is kept, and EIO stands in for a zero errno so that main can't miss the
    // failure.
    if (n < max && std::ferror(job->in) && job->read_errno == 0) {
        job->read_errno = errno != 0 ? errno : EIO;
    }
    return static_cast<std::uint32_t>(n);
}

// Returns the number of bytes written. With 16384 pending, a full write returns 16384 and sets
// *count to 0; a write that stops after 100 returns 100, leaves *count at 16384 and sets
// write_errno.
std::uint32_t FlushOutput(void* writer, const std::uint8_t* data, std::uint32_t* count) {
    auto* job = static_cast<Job*>(writer);
    if (*count == 0) {
        return 0;
    }
    // Cleared so that a code left by an earlier call isn't taken for this write's reason.
    errno = 0;
    const std::size_t n = std::fwrite(data, 1, *count, job->out);
    if (n != *count) {
        job->write_errno = errno != 0 ? errno : EIO;
        return static_cast<std::uint32_t>(n);
    }
    *count = 0;
    return static_cast<std::uint32_t>(n);
}

int Fail(const std::string& action, const char* path, const char* reason) {
    std::fprintf(stderr, "kdeflate: cannot %s \"%s\": %s\n", action.c_str(), path, reason);
    return 1;
}

int Usage() {
    std::fprintf(stderr, "usage: kdeflate [-1 .. -8] [-t THREADS] IN OUT\n"
                         "Writes the raw Deflate stream of the file IN to OUT (default level 8),\n"
                         "compressed on 1 to 8 threads (default 1); the stream is the same.\n");
    return 2;
}

constexpr unsigned kMaxThreads = 8;

} // namespace

int main(int argc, char** argv) {
    int level = 8;
    unsigned threads = 1;
    int arg = 1;
    // The last two arguments are always the paths, even if they start with a dash. For "-3 a b",
    // three remain, so -3 is read as the level; then two remain and the loop ends.
    while (argc - arg > 2) {
        const std::string option = argv[arg];
        // Needs a count and both paths after it. With too few arguments, "-t" falls through to the
        // level check, which rejects it because 't' is above '8'.
        if (option == "-t" && argc - arg > 3) {
            const std::string count = argv[arg + 1];
            // Exactly one digit from 1 to 8 passes; "0", "9" and "04" give the usage text.
            if (count.size() != 1 || count[0] < '1' ||
                count[0] > static_cast<char>('0' + kMaxThreads)) {
                return Usage();
            }
            threads = static_cast<unsigned>(count[0] - '0');
            arg += 2;
            continue;
        }
        if (option.size() != 2 || option[0] != '-' || option[1] < '1' || option[1] > '8') {
            return Usage();
        }
        level = option[1] - '0';
        ++arg;
    }
    if (argc - arg != 2) {
        return Usage();
    }
    const char* in_path = argv[arg];
    const char* out_path = argv[arg + 1];

    File in(std::fopen(in_path, "rb"));
    if (!in) {
        return Fail("open input", in_path, std::strerror(errno));
    }
    File out(std::fopen(out_path, "wb"));
    if (!out) {
        return Fail("create output", out_path, std::strerror(errno));
    }

    Job job;
    job.in = in.get();
    job.out = out.get();
    const zd::StatePtr state = zd::new_state();
    std::vector<std::uint8_t> buffer(kBufferSize);
    // Passes one less than the option's count: 0 by default, 7 for -t 8.
    const zd::Result result =
        zd::compress_parallel(*state, level, {ReadInput, &job},
                              {FlushOutput, &job, buffer.data(), kBufferSize}, threads - 1);

    // The callbacks' own errors come first because they carry the system's reason. ReadInput
    // reports a failure to the compressor only as a short count, so `result` alone can't be relied
    // on to show it.
    if (job.read_errno != 0) {
        return Fail("read input", in_path, std::strerror(job.read_errno));
    }
    if (job.write_errno != 0) {
        return Fail("write output", out_path, std::strerror(job.write_errno));
    }
    if (result.error != zd::Error::none) {
        return Fail("compress", in_path, zd::error_text(result.error));
    }
    // Closing flushes what stdio still buffers, so a full disk may show up only here. release()
    // gives up ownership first, which keeps the deleter from closing the file a second time.
    if (std::fclose(out.release()) != 0) {
        return Fail("write output", out_path, std::strerror(errno));
    }
    return 0;
}
