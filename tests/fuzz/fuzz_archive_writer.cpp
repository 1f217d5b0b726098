// libFuzzer target: the archive writer over files in memory, with random entry names (any UTF-16
// units, long, empty), random contents, and write or read faults injected at random calls.
//
// Every archive that Close reports whole is parsed here and each entry inflated by zlib: it must
// hold exactly the entries whose Add returned ArchiveOk, in order, every name and byte equal. A
// failed Add must leave the writer able to finish an archive of the entries before it: once the
// faults stop, Close must succeed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file.h"
#include "platform/text/text.h"
#include "tests/support/archive_check.h"
#include "tests/support/memory_files.h"
#include "zip/archive_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// Which write calls fail, counted across the whole archive; a failing write takes a random part of
// what it was offered. `diskFull` makes every write after the first failure fail.
struct WriteFaults {
    std::vector<bool> writeFails; // by write call, beyond the end: none
    std::vector<std::uint32_t> shortBy;
    bool diskFull = false;
    bool failedOnce = false;

    std::uint32_t Taken(std::size_t call, std::uint32_t count) {
        const bool fails =
            (call < writeFails.size() && writeFails[call]) || (diskFull && failedOnce);
        if (!fails || count == 0) {
            return count;
        }
        failedOnce = true;
        const std::uint32_t seed = call < shortBy.size() ? shortBy[call] : 0;
        return seed % count; // always short, sometimes nothing
    }
};

// The name an entry must carry, derived here from the rules rather than from the writer: up to
// the first NUL, at most 259 units without a trailing high surrogate, '\' as '/', UTF-8 with each
// unpaired surrogate as U+FFFD, at most 259 bytes ending on a whole character.
std::string ExpectedName(const std::u16string& given) {
    std::u16string name = given.substr(0, given.find(u'\0'));
    if (name.size() > 259) {
        name.resize(259);
        if (name.back() >= 0xD800 && name.back() <= 0xDBFF) {
            name.pop_back();
        }
    }
    for (char16_t& unit : name) {
        if (unit == u'\\') {
            unit = u'/';
        }
    }
    std::string utf8 = platform::ToUtf8(name);
    if (utf8.size() > 259) {
        std::size_t end = 259;
        while (end > 0 && (static_cast<std::uint8_t>(utf8[end]) & 0xC0) == 0x80) {
            --end;
        }
        utf8.resize(end);
    }
    return utf8;
}

// Parses the archive from its end record and requires exactly `entries`.
void ExpectArchive(const Bytes& archive, const std::vector<testsupport::ExpectedEntry>& entries) {
    const std::string problem = testsupport::ArchiveProblem(archive, entries);
    if (!problem.empty()) {
        std::fprintf(stderr, "fuzz_archive_writer: the archive closed whole is wrong: %s\n",
                     problem.c_str());
        std::abort();
    }
}

std::u16string RandomName(FuzzedDataProvider& in) {
    const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, 300);
    std::u16string name;
    const int alphabet = in.ConsumeIntegralInRange(0, 3);
    for (std::size_t i = 0; i < length && in.remaining_bytes() > 0; ++i) {
        switch (alphabet) {
        case 0: // ASCII, backslashes and dots included
            name += static_cast<char16_t>(in.ConsumeIntegralInRange(1, 127));
            break;
        case 1: // Hangul and friends
            name += static_cast<char16_t>(in.ConsumeIntegralInRange(0xAC00, 0xD7A3));
            break;
        default: // any unit: surrogates, NUL, noncharacters
            name += in.ConsumeIntegral<char16_t>();
        }
    }
    // Names that end like already compressed formats are stored, not compressed.
    if (in.ConsumeBool()) {
        name += in.ConsumeBool() ? u".zip" : u".erl";
    }
    return name;
}

Bytes RandomContent(FuzzedDataProvider& in) {
    // Mostly small logs, which keep the runs fast; now and then one that slides the window.
    const std::size_t most = in.ConsumeIntegralInRange(0, 7) == 0 ? 150000 : 4000;
    const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, most);
    const std::size_t period = in.ConsumeIntegralInRange<std::size_t>(1, 300);
    Bytes pattern = in.ConsumeBytes<std::uint8_t>(period);
    if (pattern.empty()) {
        pattern.push_back(0);
    }
    Bytes content(length);
    const std::uint32_t noise = in.ConsumeIntegral<std::uint32_t>();
    std::uint32_t state = noise | 1;
    for (std::size_t i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        // Mostly the repeating pattern, sometimes noise: compressible, but not trivially.
        content[i] = (noise & 7) == 0 || (state >> 28) == 0 ? static_cast<std::uint8_t>(state >> 16)
                                                            : pattern[i % pattern.size()];
    }
    return content;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    testsupport::MemoryFiles files;
    WriteFaults faults;
    files.SetWriteFault(
        [&faults](std::size_t call, std::uint32_t count) { return faults.Taken(call, count); });

    const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 8);
    std::vector<std::u16string> names;
    std::vector<std::u16string> paths;
    std::map<std::u16string, Bytes> contents;
    std::map<std::u16string, std::uint64_t> readFailsAt; // source -> offset of the failing read
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string path = u"source" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        names.push_back(RandomName(in));
        contents[path] = RandomContent(in);
        files.AddSource(path, contents[path]);
        if (in.ConsumeIntegralInRange(0, 7) == 0) {
            readFailsAt[path] = in.ConsumeIntegralInRange<std::uint64_t>(0, 150000);
            files.FailReadsAt(path, readFailsAt[path]);
        }
        paths.push_back(in.ConsumeIntegralInRange(0, 15) == 0 ? u"missing" : path);
    }
    const std::size_t failingWrites = in.ConsumeIntegralInRange<std::size_t>(0, 3);
    faults.diskFull = in.ConsumeBool();
    for (std::size_t i = 0; i < failingWrites; ++i) {
        const std::size_t call = in.ConsumeIntegralInRange<std::size_t>(0, 200);
        if (faults.writeFails.size() <= call) {
            faults.writeFails.resize(call + 1, false);
            faults.shortBy.resize(call + 1, 0);
        }
        faults.writeFails[call] = true;
        faults.shortBy[call] = in.ConsumeIntegral<std::uint32_t>();
    }

    zip::ArchiveWriter writer(files);
    Check(writer.Open(u"archive.zip") == zip::ArchiveOk);
    std::vector<testsupport::ExpectedEntry> recorded;
    for (std::size_t i = 0; i < count; ++i) {
        const zip::ArchiveResult result =
            writer.Add(zip::EntryName(names[i]), zip::SourcePath(paths[i]));
        const std::string expected = ExpectedName(names[i]);
        if (expected.empty()) {
            Check(result == zip::ArchiveBadArgument);
            continue;
        }
        if (paths[i] == u"missing") {
            Check(result == zip::ArchiveFileError);
            continue;
        }
        const Bytes& content = contents[paths[i]];
        const auto fails = readFailsAt.find(paths[i]);
        // A failure placed before the end fails the entry. One at the very end is met only when
        // the last read came back full and another one asks past it; a read that comes up short
        // at the file's size is its end. So the entry may end either way there, whole in the
        // archive when it ends well. One past the end is never reached.
        const bool placed = fails != readFailsAt.end();
        const bool failsBeforeEnd = placed && fails->second < content.size();
        const bool failsAtEnd = placed && fails->second == content.size();
        if (result == zip::ArchiveFileError) {
            Check(failsBeforeEnd || failsAtEnd);
            continue;
        }
        if (result == zip::ArchiveOk) {
            Check(!failsBeforeEnd);
            recorded.push_back({expected, content.data(), content.size()});
            continue;
        }
        Check(result == zip::ArchiveWriteError);
        Check(faults.failedOnce);
    }
    // A failed entry must never keep the archive from being finished: Close fails only when one
    // of its own writes does.
    const std::size_t writesBeforeClose = files.writeCalls();
    const bool diskFullBeforeClose = faults.diskFull && faults.failedOnce;
    const zip::ArchiveResult closed = writer.Close();
    if (closed == zip::ArchiveOk) {
        ExpectArchive(files.Written(u"archive.zip").All(), recorded);
        return 0;
    }
    Check(closed == zip::ArchiveWriteError);
    bool closeWriteFailed = diskFullBeforeClose;
    for (std::size_t call = writesBeforeClose; call < faults.writeFails.size(); ++call) {
        closeWriteFailed = closeWriteFailed || faults.writeFails[call];
    }
    Check(closeWriteFailed);
    return 0;
}
