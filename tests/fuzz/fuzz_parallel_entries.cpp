// libFuzzer target: a collection written through ParallelEntries at 1, 2 and 8 threads must leave
// exactly what the serial writer leaves (ArchiveWriter::Add for each entry on the calling thread,
// then Flush), for a collection that stops at its first failure and for one that goes on: the same
// archive bytes, the same outcome told for each entry in the same order, the same first failure,
// the same close result and the same calls on the archive file (writes, seeks, the cut at close).
//
// The input makes a set of in-memory sources (runs of one byte, log-like text, random bytes, a mix;
// up to a few hundred KiB each, generated from a few bytes) under names stored or compressed, and
// faults: sources missing or not ordinary files, information that cannot be read, reads failing at
// some byte with or without a reason, reads finding no memory, refused entries, empty names, a
// full disk, a one-time short write, a failing seek or cut, an archive that cannot be created and
// small archive limits. Every run gets a fresh file system with the same faults; each fault is
// tied to a byte of a source or of the archive, never to a moment, so the runs must agree.
//
// The serial archive is also judged on its own whenever it closed whole: zlib inflates each entry,
// and the archive must hold exactly the entries told written, in order, each byte equal. A first
// serial run without archive faults must give each entry the outcome its own faults imply.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/file.h"
#include "platform/system_error.h"
#include "tests/support/archive_check.h"
#include "tests/support/serial_judge.h"
#include "zip/archive.h"
#include "zip/archive_result.h"
#include "zip/archive_writer.h"
#include "zip/parallel/parallel_entries.h"

// A quarantine of freed memory much smaller than AddressSanitizer's 256 MiB: every run frees
// hundreds of KiB of buffers and pieces, and with the large quarantine each new one came from fresh
// pages, whose faults cost a third of an execution. A use after free is still caught while the
// memory waits in the last 16 MiB freed.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using Policy = zip::ParallelEntries::AfterFailure;

// Sources together stay below this, and those compressed below the second, so that an execution
// stays in milliseconds.
constexpr std::size_t kMaxSourceBytes = 1 << 20;
constexpr std::size_t kMaxCompressedBytes = 160 << 10;
constexpr std::size_t kMaxEntries = 40;
constexpr unsigned kThreadCounts[] = {1, 2, 8};

// Reasons a fault may carry; 0 is a failure the system gives no reason for.
constexpr std::uint32_t kReasons[] = {0, 5 /* EIO */, 28 /* ENOSPC */, 13 /* EACCES */};

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) {
        out += unit == 0 ? '0' : static_cast<char>(unit);
    }
    return out;
}

// The input read from the front; past its end every byte is 0, which asks for nothing special.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t Word() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }
    std::size_t remaining() const { return size_ - std::min(at_, size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// ---- The collection and its faults ----

enum class SourceFault : std::uint8_t {
    None,
    Missing,       // OpenForRead finds nothing
    NotOrdinary,   // OpenForRead refuses a pipe, a socket, a device
    InfoFails,     // opened, but its size and times cannot be read
    ReadFails,     // the read that would reach the fault's byte fails
    ReadFailsLate, // a short read stops before that byte, the next read fails
    OutOfMemory,   // the read that would reach the fault's byte throws std::bad_alloc
};

const char* FaultName(SourceFault fault) {
    switch (fault) {
    case SourceFault::None:
        return "none";
    case SourceFault::Missing:
        return "missing";
    case SourceFault::NotOrdinary:
        return "not an ordinary file";
    case SourceFault::InfoFails:
        return "information unreadable";
    case SourceFault::ReadFails:
        return "read fails";
    case SourceFault::ReadFailsLate:
        return "read fails after a short read";
    case SourceFault::OutOfMemory:
        return "read runs out of memory";
    }
    return "?";
}

// A source's bytes: a stretch of one of the content pools.
struct Span {
    const std::uint8_t* first = nullptr;
    std::size_t count = 0;
    const std::uint8_t* data() const { return first; }
    std::size_t size() const { return count; }
    const std::uint8_t* begin() const { return first; }
    const std::uint8_t* end() const { return first + count; }
};

struct SourcePlan {
    Span data;
    const char* kind = "";
    SourceFault fault = SourceFault::None;
    std::uint64_t faultAt = 0; // the byte of a read fault
    std::uint32_t reason = 0;
};

struct EntryPlan {
    std::u16string name; // empty or starting with NUL: the writer refuses it
    bool stored = false; // judged here from the suffix, not by the writer
    std::size_t source = 0;
    std::optional<zip::EntryOutcome> refusal; // ParallelEntries::Refuse / ArchiveWriter::Refuse
};

struct ArchiveFaults {
    std::optional<std::uint64_t> capacity;    // the file cannot grow beyond this, as on a full disk
    std::optional<std::uint64_t> shortOnceAt; // one write that would pass this many bytes stops
    std::uint32_t writeReason = 0;
    std::optional<std::uint32_t> seekFails; // the seek call of this number (from 1) fails
    bool truncateFails = false;
    bool uncreatable = false;
    std::uint32_t createReason = 0;
    std::optional<zip::ArchiveLimits> limits;

    bool any() const {
        return capacity || shortOnceAt || seekFails || truncateFails || uncreatable || limits;
    }
};

struct Plan {
    std::vector<SourcePlan> sources;
    std::vector<EntryPlan> entries;
    std::vector<std::u16string> paths; // by source
    std::map<std::u16string, std::size_t> byPath;
};

// ---- Contents: cheap to make, of every compressibility ----

struct Noise {
    std::uint64_t state;
    std::uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

void FillRuns(Bytes& out, std::size_t from, std::size_t to, Noise& noise) {
    while (from < to) {
        const std::uint64_t r = noise.Next();
        const std::size_t run = std::min<std::size_t>(to - from, 1 + (r >> 8) % (1u << (r % 13)));
        std::memset(out.data() + from, static_cast<int>((r >> 40) % 4 == 0 ? 0 : r >> 48), run);
        from += run;
    }
}

void FillNoise(Bytes& out, std::size_t from, std::size_t to, Noise& noise) {
    while (from < to) {
        const std::uint64_t r = noise.Next();
        const std::size_t n = std::min<std::size_t>(to - from, 8);
        std::memcpy(out.data() + from, &r, n);
        from += n;
    }
}

void FillText(Bytes& out, std::size_t from, std::size_t to, Noise& noise) {
    static const char* const kWords[] = {
        "GameGuard", "module",  "scan",      "failed", "handle",  "thread",  "memory",  "check",
        "hook",      "driver",  "timeout",   "update", "process", "ok",      "denied",  "retry",
        "signature", "cleared", "heartbeat", "server", "client",  "version", "invalid", "code"};
    static const char* const kLevels[] = {"[ERR] ", "[WRN] ", "[INF] ", "[DBG] "};
    std::string line;
    while (from < to) {
        const std::uint64_t r = noise.Next();
        line = "2031-05-";
        line += std::to_string(10 + r % 18);
        line += ' ';
        line += std::to_string(10 + (r >> 8) % 14) + ":" + std::to_string(10 + (r >> 16) % 50) +
                ":" + std::to_string(10 + (r >> 24) % 50) + " ";
        line += kLevels[(r >> 32) % 4];
        const std::size_t words = 2 + (r >> 36) % 9;
        for (std::size_t i = 0; i < words; ++i) {
            line += kWords[noise.Next() % (sizeof kWords / sizeof kWords[0])];
            line += ' ';
        }
        line += "0x" + std::to_string((r >> 44) % 100000) + "\r\n";
        const std::size_t n = std::min(to - from, line.size());
        std::memcpy(out.data() + from, line.data(), n);
        from += n;
    }
}

Bytes MakeContent(unsigned kind, std::size_t size) {
    Bytes out(size);
    Noise noise{0x9E3779B97F4A7C15ull * (kind + 1)};
    using Fill = void (*)(Bytes&, std::size_t, std::size_t, Noise&);
    const Fill fills[] = {FillRuns, FillText, FillNoise};
    if (kind < 3) {
        fills[kind](out, 0, size, noise);
        return out;
    }
    for (std::size_t at = 0; at < size;) {
        const std::uint64_t r = noise.Next();
        const std::size_t part = std::min<std::size_t>(size - at, 1 + (r >> 8) % 8192);
        fills[r % 3](out, at, at + part, noise);
        at += part;
    }
    return out;
}

// Made once for the process: a source is a stretch of one pool, so that making an input's sources
// costs nothing.
constexpr std::size_t kPoolSize = 1 << 20;
const char* const kContentKinds[] = {"runs", "text", "noise", "mixed"};

Span Content(unsigned kind, std::size_t size, std::uint8_t seed) {
    static const std::vector<Bytes> pools = [] {
        std::vector<Bytes> made;
        for (unsigned k = 0; k < 4; ++k) {
            made.push_back(MakeContent(k, kPoolSize));
        }
        return made;
    }();
    const std::size_t start = seed * std::size_t{4099} % (kPoolSize - size + 1);
    return {pools[kind].data() + start, size};
}

// Mostly small logs; now and then one that streams through the writer's buffer and a job's limit.
std::size_t SizeOf(unsigned sizeClass, std::uint16_t fraction) {
    static const std::size_t kBounds[][2] = {{0, 0},         {1, 64},        {1, 512},
                                             {1, 2048},      {1, 4096},      {4096, 16384},
                                             {16384, 65536}, {65536, 409600}};
    const std::size_t low = kBounds[sizeClass][0];
    const std::size_t high = kBounds[sizeClass][1];
    return low + (high - low) * fraction / 65535;
}

struct Suffix {
    const char16_t* text;
    bool stored;
};
// Stored: the suffixes of already compressed formats, any case.
constexpr Suffix kSuffixes[] = {
    {u".erl", false},     {u".erl", false},   {u".erl", false}, {u".log", false},
    {u".zip", true},      {u".gz", true},     {u".GZ", true},   {u".Zip", true},
    {u".tgz", true},      {u".z", true},      {u".txt", false}, {u"", false},
    {u".zip.erl", false}, {u".erl.gz", true}, {u".zi", false},  {u".ZIP", true}};

Plan MakePlan(Input& in) {
    Plan plan;
    const std::size_t wanted = in.Byte() % (kMaxEntries + 1);
    const std::size_t count = std::min(wanted, in.remaining() / 5 + 1);
    std::size_t total = 0;
    std::size_t compressed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t naming = in.Byte();
        const std::uint8_t content = in.Byte();
        const std::uint16_t fraction = in.Word();
        const std::uint8_t seed = in.Byte();
        const std::uint8_t fault = in.Byte();

        EntryPlan entry;
        const Suffix& suffix = kSuffixes[naming % 16];
        entry.name = u"e" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                     std::u16string(1, static_cast<char16_t>(u'0' + i / 26)) + suffix.text;
        entry.stored = suffix.stored;
        switch (naming >> 4) {
        case 15: // no name: refused by the writer before its source is opened
            entry.name = (naming & 1) ? std::u16string() : std::u16string(1, u'\0') + entry.name;
            break;
        case 14: // a file no path can name
            entry.refusal =
                zip::EntryOutcome{(naming & 1) ? zip::ArchiveFileError : zip::ArchiveBadArgument,
                                  (naming & 2) ? platform::kPathTooLong : 0};
            break;
        default:
            break;
        }
        // The same file added twice, opened by two threads at once.
        if ((naming >> 4) == 13 && !plan.entries.empty()) {
            entry.source = plan.entries.back().source;
            plan.entries.push_back(entry);
            continue;
        }

        SourcePlan source;
        std::size_t size = SizeOf((content >> 2) & 7, fraction);
        size = std::min(size, kMaxSourceBytes - total);
        if (!entry.stored) {
            size = std::min(size, kMaxCompressedBytes - compressed);
            compressed += size;
        }
        total += size;
        source.data = Content(content & 3, size, seed);
        source.kind = kContentKinds[content & 3];
        if (fault >= 0xA0) {
            const std::uint8_t parameter = in.Byte();
            source.reason = kReasons[parameter % 4];
            switch ((fault - 0xA0) % 8) {
            case 0:
                source.fault = SourceFault::Missing;
                break;
            case 1:
                source.fault = SourceFault::NotOrdinary;
                source.reason = platform::kNotAnOrdinaryFile;
                break;
            case 2:
                source.fault = SourceFault::InfoFails;
                break;
            case 3:
            case 4:
                source.fault = SourceFault::ReadFails;
                break;
            case 5:
                source.fault = SourceFault::ReadFailsLate;
                break;
            default:
                source.fault = SourceFault::OutOfMemory;
                break;
            }
            // Anywhere in the source, its end included.
            source.faultAt = (size + 1) * in.Word() / 65536;
        }
        entry.source = plan.sources.size();
        plan.sources.push_back(std::move(source));
        plan.entries.push_back(entry);
    }
    for (std::size_t i = 0; i < plan.sources.size(); ++i) {
        std::u16string path = u"src/";
        for (char c : std::to_string(i)) {
            path += static_cast<char16_t>(c);
        }
        plan.byPath[path] = i;
        plan.paths.push_back(std::move(path));
    }
    return plan;
}

// Archive faults are read before any run but placed after the first one, within the archive it
// wrote, so that they land on entries rather than past the end.
struct ArchiveFaultBytes {
    std::uint8_t kinds = 0;
    std::uint16_t capacity = 0;
    std::uint16_t shortAt = 0;
    std::uint8_t reason = 0;
    std::uint8_t seek = 0;
    std::uint8_t maxEntries = 0;
    std::uint16_t maxArchive = 0;
    std::uint16_t maxSource = 0;
};

ArchiveFaultBytes ReadArchiveFaults(Input& in) {
    ArchiveFaultBytes b;
    b.kinds = in.Byte();
    b.capacity = in.Word();
    b.shortAt = in.Word();
    b.reason = in.Byte();
    b.seek = in.Byte();
    b.maxEntries = in.Byte();
    b.maxArchive = in.Word();
    b.maxSource = in.Word();
    return b;
}

ArchiveFaults PlaceArchiveFaults(const ArchiveFaultBytes& b, std::uint64_t archiveSize,
                                 std::uint64_t largestSource) {
    ArchiveFaults f;
    const auto within = [](std::uint64_t size, std::uint16_t fraction) {
        return (size + 1) * fraction / 65536;
    };
    if (b.kinds & 0x01) {
        f.capacity = within(archiveSize, b.capacity);
    }
    if (b.kinds & 0x02) {
        f.shortOnceAt = within(archiveSize, b.shortAt);
    }
    f.writeReason = kReasons[b.reason % 4];
    if (b.kinds & 0x04) {
        f.seekFails = 1 + b.seek % 8;
    }
    f.truncateFails = (b.kinds & 0x08) != 0;
    if (b.kinds & 0x10) {
        zip::ArchiveLimits limits;
        limits.maxEntries = b.maxEntries % 48;
        limits.maxArchiveSize = within(archiveSize, b.maxArchive);
        limits.maxSourceSize = within(largestSource, b.maxSource);
        f.limits = limits;
    }
    if ((b.kinds & 0x60) == 0x60) {
        f.uncreatable = true;
        f.createReason = kReasons[(b.reason >> 2) % 4];
    }
    return f;
}

[[noreturn]] void Fail(const Plan& plan, const ArchiveFaults& faults, const std::string& what);

// ---- Files in memory ----

struct Event {
    char kind; // 'W' write, 'S' seek, 'T' cut
    std::uint64_t a = 0, b = 0, c = 0;
    bool operator==(const Event& o) const {
        return kind == o.kind && a == o.a && b == o.b && c == o.c;
    }
};

std::string Describe(const Event& e) {
    switch (e.kind) {
    case 'W':
        return "write of " + std::to_string(e.b) + " bytes after " + std::to_string(e.a) +
               " written, " + std::to_string(e.c) + " put";
    case 'S':
        return "seek to " + std::to_string(e.a) + (e.b ? " (failed)" : "");
    default:
        return "cut at " + std::to_string(e.a) + (e.b ? " (failed)" : "");
    }
}

// The archives of the runs grow to hundreds of KiB. Their buffers are kept for the whole process
// and handed from run to run: growing a new one each run (mapped, copied and unmapped again by the
// sanitizers' allocator) cost more than writing it.
class KeptBuffer {
public:
    KeptBuffer() {
        if (!Spare().empty()) {
            bytes_ = std::move(Spare().back());
            Spare().pop_back();
        }
        bytes_.clear();
    }
    ~KeptBuffer() {
        if (bytes_.capacity() != 0) {
            Spare().push_back(std::move(bytes_));
        }
    }
    KeptBuffer(KeptBuffer&& other) noexcept : bytes_(std::move(other.bytes_)) {}
    KeptBuffer& operator=(KeptBuffer&& other) noexcept {
        std::swap(bytes_, other.bytes_);
        return *this;
    }

    Bytes& operator*() { return bytes_; }
    const Bytes& operator*() const { return bytes_; }
    Bytes* operator->() { return &bytes_; }
    const Bytes* operator->() const { return &bytes_; }

private:
    static std::vector<Bytes>& Spare() {
        static std::vector<Bytes> spare;
        return spare;
    }

    Bytes bytes_;
};

// One source opened once: used by one thread at a time, which is checked.
class PlannedSource final : public platform::File {
public:
    explicit PlannedSource(const SourcePlan& plan) : plan_(plan) {}

    bool Read(void* buffer, std::uint32_t count, std::uint32_t* got) override {
        const OneUser user(busy_);
        *got = 0;
        std::size_t n = std::min<std::size_t>(count, plan_.data.size() - position_);
        const bool failing = plan_.fault == SourceFault::ReadFails ||
                             plan_.fault == SourceFault::ReadFailsLate ||
                             plan_.fault == SourceFault::OutOfMemory;
        if (failing && (position_ >= plan_.faultAt || position_ + n > plan_.faultAt)) {
            if (plan_.fault == SourceFault::ReadFailsLate && position_ < plan_.faultAt) {
                n = plan_.faultAt - position_;
            } else if (plan_.fault == SourceFault::OutOfMemory) {
                throw std::bad_alloc();
            } else {
                platform::SetSystemError(plan_.reason);
                return false;
            }
        }
        if (n != 0) {
            std::memcpy(buffer, plan_.data.data() + position_, n);
        }
        position_ += n;
        *got = static_cast<std::uint32_t>(n);
        return true;
    }
    std::uint32_t Write(const void*, std::uint32_t) override { return 0; }
    bool Seek(std::uint32_t offset) override {
        position_ = std::min<std::size_t>(offset, plan_.data.size());
        return true;
    }
    bool Info(platform::FileInfo* info) override {
        const OneUser user(busy_);
        if (plan_.fault == SourceFault::InfoFails) {
            platform::SetSystemError(plan_.reason);
            return false;
        }
        *info = {platform::kFileAttributeArchive, 131000000000000000u, 132000000000000000u,
                 133000000000000000u, plan_.data.size()};
        return true;
    }
    bool Truncate() override { return false; }

private:
    class OneUser {
    public:
        explicit OneUser(std::atomic<bool>& busy) : busy_(busy) {
            if (busy_.exchange(true)) {
                std::fputs("fuzz_parallel_entries: a source file used by two threads at once\n",
                           stderr);
                __builtin_trap();
            }
        }
        ~OneUser() { busy_ = false; }
        OneUser(const OneUser&) = delete;
        OneUser& operator=(const OneUser&) = delete;

    private:
        std::atomic<bool>& busy_;
    };

    const SourcePlan& plan_;
    std::size_t position_ = 0;
    std::atomic<bool> busy_{false};
};

// The files of one run: the sources, shared read-only with every other run and opened by any
// thread, and one archive, which only the thread that created it may touch.
class RunFiles final : public platform::FileSystem {
public:
    RunFiles(const Plan& plan, const ArchiveFaults& faults) : plan_(plan), faults_(faults) {}

    std::unique_ptr<platform::File> OpenForRead(std::u16string_view path) override {
        const auto found = plan_.byPath.find(std::u16string(path));
        if (found == plan_.byPath.end()) {
            platform::SetSystemError(2 /* ENOENT */);
            return nullptr;
        }
        const SourcePlan& source = plan_.sources[found->second];
        if (source.fault == SourceFault::Missing || source.fault == SourceFault::NotOrdinary) {
            platform::SetSystemError(source.reason);
            return nullptr;
        }
        return std::make_unique<PlannedSource>(source);
    }

    std::unique_ptr<platform::File> CreateForWrite(std::u16string_view) override {
        if (faults_.uncreatable) {
            platform::SetSystemError(faults_.createReason);
            return nullptr;
        }
        archive->clear();
        writer_ = std::this_thread::get_id();
        return std::make_unique<ArchiveFile>(*this);
    }

    KeptBuffer archive;
    std::vector<Event> events;

private:
    class ArchiveFile final : public platform::File {
    public:
        explicit ArchiveFile(RunFiles& files) : files_(files) {}
        ~ArchiveFile() override { files_.OnWritersThread("closes"); }

        bool Read(void*, std::uint32_t, std::uint32_t* got) override {
            *got = 0;
            return false;
        }
        std::uint32_t Write(const void* bytes, std::uint32_t count) override {
            files_.OnWritersThread("writes");
            const ArchiveFaults& f = files_.faults_;
            std::uint64_t allowed = count;
            if (f.capacity && position_ + allowed > *f.capacity) {
                allowed = *f.capacity > position_ ? *f.capacity - position_ : 0;
            }
            if (f.shortOnceAt && !files_.shortDone_ && files_.written_ + allowed > *f.shortOnceAt) {
                allowed = *f.shortOnceAt > files_.written_ ? *f.shortOnceAt - files_.written_ : 0;
                files_.shortDone_ = true;
            }
            files_.events.push_back({'W', files_.written_, count, allowed});
            Bytes& a = *files_.archive;
            if (a.size() < position_ + allowed) {
                a.resize(position_ + allowed);
            }
            if (allowed != 0) {
                std::memcpy(a.data() + position_, bytes, allowed);
            }
            position_ += allowed;
            files_.written_ += allowed;
            if (allowed < count) {
                platform::SetSystemError(f.writeReason);
            }
            return static_cast<std::uint32_t>(allowed);
        }
        bool Seek(std::uint32_t offset) override {
            files_.OnWritersThread("seeks");
            const ArchiveFaults& f = files_.faults_;
            const bool fails = f.seekFails && ++seeks_ == *f.seekFails;
            files_.events.push_back({'S', offset, fails});
            if (fails) {
                // A seek the system refuses always says why.
                platform::SetSystemError(22 /* EINVAL */);
                return false;
            }
            position_ = offset;
            return true;
        }
        bool Info(platform::FileInfo* info) override {
            *info = {};
            info->size = files_.archive->size();
            return true;
        }
        bool Truncate() override {
            files_.OnWritersThread("cuts");
            const bool fails = files_.faults_.truncateFails;
            files_.events.push_back({'T', position_, fails});
            if (fails) {
                platform::SetSystemError(5 /* EIO */);
                return false;
            }
            files_.archive->resize(position_);
            return true;
        }

    private:
        RunFiles& files_;
        std::uint64_t position_ = 0;
        std::uint32_t seeks_ = 0;
    };

    void OnWritersThread(const char* what) const {
        if (std::this_thread::get_id() != writer_) {
            std::fprintf(stderr,
                         "fuzz_parallel_entries: a thread other than the writer's %s the "
                         "archive\n",
                         what);
            __builtin_trap();
        }
    }

    const Plan& plan_;
    const ArchiveFaults& faults_;
    std::thread::id writer_;
    std::uint64_t written_ = 0; // bytes that reached the file, over every write
    bool shortDone_ = false;
};

// ---- The runs ----

struct Outcome {
    std::vector<zip::EntryOutcome> told; // one per entry told, in the order told
    zip::ArchiveResult firstFailure = zip::ArchiveOk;
    zip::ArchiveResult closed = zip::ArchiveOk;
    KeptBuffer archive;
    std::vector<Event> events;
};

// Every run's writer produces its entries' data with the one producer, and its compressor, kept
// for the whole process, as the kept threads keep theirs: a compressor's state is large, and making
// and freeing one per run (under the sanitizers' allocator) cost more than a small collection.
zip::ArchiveHandle* OpenArchive(RunFiles& files, const ArchiveFaults& faults) {
    static zip::EntryDataProducer producer;
    auto writer = std::make_unique<zip::ArchiveWriter>(
        files, faults.limits ? *faults.limits : zip::ArchiveLimits(), producer);
    if (writer->Open(u"archive.zip") != zip::ArchiveOk) {
        return nullptr;
    }
    auto* handle = new zip::ArchiveHandle;
    handle->writer = std::move(writer);
    return handle;
}

void Close(Outcome& out, zip::ArchiveHandle* handle, RunFiles& files) {
    out.closed = zip::CloseArchive(handle);
    out.archive = std::move(files.archive);
    out.events = std::move(files.events);
}

// The judge, over the run's files.
Outcome Serial(const Plan& plan, const ArchiveFaults& faults, Policy policy) {
    RunFiles files(plan, faults);
    zip::ArchiveHandle* handle = OpenArchive(files, faults);
    std::vector<testsupport::SerialEntry> entries;
    for (const EntryPlan& entry : plan.entries) {
        entries.push_back({entry.name, plan.paths[entry.source], entry.refusal});
    }
    testsupport::SerialRun run = testsupport::AddSerially(handle, entries, policy);
    Outcome out;
    out.told = std::move(run.told);
    out.firstFailure = run.firstFailure;
    Close(out, handle, files);
    return out;
}

// The threads are kept for the whole process, as a pool may serve one collection after another:
// starting and joining them (with the sanitizers' bookkeeping of their stacks) cost far more than
// a small collection. One thread is the calling thread and needs no pool.
zip::ParallelEntries Entries(zip::ArchiveHandle* handle, Policy policy, unsigned threads) {
    static zip::EntryWorkers two(2);
    static zip::EntryWorkers eight(8);
    if (threads < 2) {
        return zip::ParallelEntries(handle, policy, 1u);
    }
    return zip::ParallelEntries(handle, policy, threads == 2 ? two : eight);
}

Outcome Parallel(const Plan& plan, const ArchiveFaults& faults, Policy policy, unsigned threads) {
    RunFiles files(plan, faults);
    zip::ArchiveHandle* handle = OpenArchive(files, faults);
    Outcome out;
    {
        zip::ParallelEntries entries = Entries(handle, policy, threads);
        const auto done = [&out](const zip::EntryOutcome& outcome) { out.told.push_back(outcome); };
        for (const EntryPlan& entry : plan.entries) {
            const bool goOn = entry.refusal
                                  ? entries.Refuse(*entry.refusal, done)
                                  : entries.Add(zip::EntryName(entry.name),
                                                zip::SourcePath(plan.paths[entry.source]), done);
            if (!goOn) {
                break;
            }
        }
        out.firstFailure = entries.Finish();
    }
    Close(out, handle, files);
    return out;
}

std::string OutcomeText(const zip::EntryOutcome& o) {
    return std::string(zip::ArchiveResultName(o.result)) + "/" + std::to_string(o.systemError);
}

void ExpectSame(const Outcome& parallel, const Outcome& serial, const std::string& run,
                const Plan& plan, const ArchiveFaults& faults) {
    const std::size_t told = std::min(parallel.told.size(), serial.told.size());
    for (std::size_t i = 0; i < told; ++i) {
        if (parallel.told[i].result != serial.told[i].result ||
            parallel.told[i].systemError != serial.told[i].systemError) {
            Fail(plan, faults,
                 run + ": entry " + std::to_string(i) + " told " + OutcomeText(parallel.told[i]) +
                     ", the serial writer told " + OutcomeText(serial.told[i]));
        }
    }
    if (parallel.told.size() != serial.told.size()) {
        Fail(plan, faults,
             run + ": " + std::to_string(parallel.told.size()) + " entries told, the serial " +
                 "writer told " + std::to_string(serial.told.size()));
    }
    if (parallel.firstFailure != serial.firstFailure) {
        Fail(plan, faults,
             run + ": first failure " + zip::ArchiveResultName(parallel.firstFailure) +
                 ", the serial writer's " + zip::ArchiveResultName(serial.firstFailure));
    }
    if (parallel.closed != serial.closed) {
        Fail(plan, faults,
             run + ": closed with " + zip::ArchiveResultName(parallel.closed) +
                 ", the serial writer with " + zip::ArchiveResultName(serial.closed));
    }
    const std::size_t calls = std::min(parallel.events.size(), serial.events.size());
    for (std::size_t i = 0; i < calls; ++i) {
        if (!(parallel.events[i] == serial.events[i])) {
            Fail(plan, faults,
                 run + ": call " + std::to_string(i) + " on the archive was a " +
                     Describe(parallel.events[i]) + ", the serial writer's a " +
                     Describe(serial.events[i]));
        }
    }
    if (parallel.events.size() != serial.events.size()) {
        Fail(plan, faults,
             run + ": " + std::to_string(parallel.events.size()) + " calls on the archive, the " +
                 "serial writer made " + std::to_string(serial.events.size()));
    }
    if (*parallel.archive != *serial.archive) {
        std::size_t at = 0;
        while (at < parallel.archive->size() && at < serial.archive->size() &&
               (*parallel.archive)[at] == (*serial.archive)[at]) {
            ++at;
        }
        Fail(plan, faults,
             run + ": archive of " + std::to_string(parallel.archive->size()) +
                 " bytes differs from the serial one of " + std::to_string(serial.archive->size()) +
                 " at byte " + std::to_string(at));
    }
}

// ---- The independent reading of an archive ----

// The archive must hold exactly the entries told written, in order, and nothing else.
std::string ReadArchive(const Bytes& archive, const Plan& plan, const Outcome& out) {
    if (out.told.size() > plan.entries.size()) {
        return "more entries told than there are";
    }
    std::vector<testsupport::ExpectedEntry> written;
    for (std::size_t i = 0; i < out.told.size(); ++i) {
        if (out.told[i].result != zip::ArchiveOk) {
            continue;
        }
        const EntryPlan& entry = plan.entries[i];
        const Span& data = plan.sources[entry.source].data;
        written.push_back({Narrow(entry.name), data.data(), data.size(), entry.stored ? 0 : 8});
    }
    return testsupport::ArchiveProblem(archive, written);
}

void ExpectReadable(const Outcome& out, const std::string& run, const Plan& plan,
                    const ArchiveFaults& faults) {
    if (out.closed != zip::ArchiveOk) {
        return;
    }
    const std::string problem = ReadArchive(*out.archive, plan, out);
    if (!problem.empty()) {
        Fail(plan, faults, run + " closed whole, but its archive is wrong: " + problem);
    }
}

// Without archive faults each entry's outcome follows from its own faults alone. A read fault at
// a source's very end may or may not be met: the source is read until a read finds its end, and
// the last read may already stop there.
void ExpectOutcomesOfTheirOwn(const Outcome& out, const Plan& plan, const ArchiveFaults& faults) {
    if (out.told.size() != plan.entries.size()) {
        Fail(plan, faults,
             "without archive faults the serial writer told " + std::to_string(out.told.size()) +
                 " of " + std::to_string(plan.entries.size()) + " entries");
    }
    if (out.closed != zip::ArchiveOk) {
        Fail(plan, faults, "without archive faults the serial writer's archive did not close");
    }
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        const EntryPlan& entry = plan.entries[i];
        const SourcePlan& source = plan.sources[entry.source];
        zip::EntryOutcome expected{zip::ArchiveOk, 0};
        bool orOk = false;
        if (entry.refusal) {
            expected = *entry.refusal;
        } else if (entry.name.empty() || entry.name[0] == u'\0') {
            expected = {zip::ArchiveBadArgument, 0};
        } else {
            switch (source.fault) {
            case SourceFault::None:
                break;
            case SourceFault::Missing:
            case SourceFault::NotOrdinary:
            case SourceFault::InfoFails:
                expected = {zip::ArchiveFileError, source.reason};
                break;
            case SourceFault::ReadFails:
            case SourceFault::ReadFailsLate:
                expected = {zip::ArchiveFileError, source.reason};
                orOk = source.faultAt >= source.data.size();
                break;
            case SourceFault::OutOfMemory:
                expected = {zip::ArchiveWriteError, 0};
                orOk = source.faultAt >= source.data.size();
                break;
            }
        }
        const zip::EntryOutcome& told = out.told[i];
        const bool same =
            told.result == expected.result && told.systemError == expected.systemError;
        if (!same && !(orOk && told.result == zip::ArchiveOk)) {
            Fail(plan, faults,
                 "without archive faults the serial writer told entry " + std::to_string(i) + " " +
                     OutcomeText(told) + ", its own faults imply " + OutcomeText(expected));
        }
    }
}

void Fail(const Plan& plan, const ArchiveFaults& faults, const std::string& what) {
    std::fprintf(stderr, "\nfuzz_parallel_entries: %s\n", what.c_str());
    std::fprintf(stderr, "collection of %zu entries:\n", plan.entries.size());
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        const EntryPlan& entry = plan.entries[i];
        const SourcePlan& source = plan.sources[entry.source];
        std::fprintf(stderr, "  %2zu %-14s %s source %zu: %zu bytes of %s", i,
                     ("\"" + Narrow(entry.name) + "\"").c_str(),
                     entry.stored ? "stored    " : "compressed", entry.source, source.data.size(),
                     source.kind);
        if (entry.refusal) {
            std::fprintf(stderr, ", refused with %s", OutcomeText(*entry.refusal).c_str());
        }
        if (source.fault == SourceFault::Missing || source.fault == SourceFault::NotOrdinary ||
            source.fault == SourceFault::InfoFails) {
            std::fprintf(stderr, ", %s, reason %u", FaultName(source.fault), source.reason);
        } else if (source.fault != SourceFault::None) {
            std::fprintf(stderr, ", %s at %llu, reason %u", FaultName(source.fault),
                         static_cast<unsigned long long>(source.faultAt), source.reason);
        }
        std::fputc('\n', stderr);
    }
    std::fprintf(stderr, "archive faults:");
    if (faults.capacity) {
        std::fprintf(stderr, " capacity %llu,", static_cast<unsigned long long>(*faults.capacity));
    }
    if (faults.shortOnceAt) {
        std::fprintf(stderr, " one short write at %llu,",
                     static_cast<unsigned long long>(*faults.shortOnceAt));
    }
    if (faults.seekFails) {
        std::fprintf(stderr, " seek %u fails,", *faults.seekFails);
    }
    if (faults.truncateFails) {
        std::fprintf(stderr, " the cut fails,");
    }
    if (faults.uncreatable) {
        std::fprintf(stderr, " archive not created (reason %u),", faults.createReason);
    }
    if (faults.limits) {
        std::fprintf(stderr, " limits: %zu entries, %llu archive bytes, %llu source bytes,",
                     faults.limits->maxEntries,
                     static_cast<unsigned long long>(faults.limits->maxArchiveSize),
                     static_cast<unsigned long long>(faults.limits->maxSourceSize));
    }
    std::fprintf(stderr, " write reason %u\n", faults.writeReason);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const Plan plan = MakePlan(in);
    const ArchiveFaultBytes faultBytes = ReadArchiveFaults(in);

    // First the serial writer with the sources' faults alone: every entry must end as its own
    // faults say, and its archive tells how large the archive is to place the archive's faults.
    const ArchiveFaults none;
    const Outcome calm = Serial(plan, none, Policy::GoOn);
    ExpectOutcomesOfTheirOwn(calm, plan, none);
    ExpectReadable(calm, "the serial writer without archive faults", plan, none);

    std::uint64_t largest = 0;
    for (const SourcePlan& source : plan.sources) {
        largest = std::max<std::uint64_t>(largest, source.data.size());
    }
    const ArchiveFaults faults = PlaceArchiveFaults(faultBytes, calm.archive->size(), largest);

    for (const Policy policy : {Policy::Stop, Policy::GoOn}) {
        const char* const policyName =
            policy == Policy::Stop ? "stopping at the first failure" : "going on after failures";
        std::optional<Outcome> own;
        if (policy == Policy::Stop || faults.any()) {
            own.emplace(Serial(plan, faults, policy));
        }
        const Outcome& serial = own ? *own : calm;
        ExpectReadable(serial, std::string("the serial writer ") + policyName, plan, faults);
        for (const unsigned threads : kThreadCounts) {
            const std::string run =
                "ParallelEntries at " + std::to_string(threads) + " threads " + policyName;
            ExpectSame(Parallel(plan, faults, policy, threads), serial, run, plan, faults);
        }
    }
    return 0;
}
