#pragma once
// The fuzz targets' own reading of an archive, independent of the writer: from the end record
// through the central directory to each local header, every entry's data inflated by zlib.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace fuzzsupport {

// An entry the archive must hold, in the archive's order.
struct ExpectedEntry {
    std::string name; // as stored: UTF-8, '/' between its parts
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    int method = -1; // 0 stored, 8 deflated, -1 either
};

namespace detail {

// Reads little-endian fields; the first field out of bounds, or the first expectation not met,
// is the problem, and nothing read after it counts.
struct Reading {
    const std::vector<std::uint8_t>& a;
    std::string problem;

    bool Has(std::size_t at, std::size_t count) {
        if (problem.empty() && (at > a.size() || count > a.size() - at)) {
            problem = "a header or data runs past the archive's end at " + std::to_string(at);
        }
        return problem.empty();
    }
    std::uint32_t Le32(std::size_t at) {
        return Has(at, 4)
                   ? a[at] | (a[at + 1] << 8) | (a[at + 2] << 16) | (std::uint32_t{a[at + 3]} << 24)
                   : 0;
    }
    std::uint16_t Le16(std::size_t at) {
        return Has(at, 2) ? static_cast<std::uint16_t>(a[at] | (a[at + 1] << 8)) : 0;
    }
    std::string Text(std::size_t at, std::size_t count) {
        return Has(at, count) ? std::string(a.begin() + static_cast<std::ptrdiff_t>(at),
                                            a.begin() + static_cast<std::ptrdiff_t>(at + count))
                              : std::string();
    }
    void Expect(bool ok, const std::string& what) {
        if (problem.empty() && !ok) {
            problem = what;
        }
    }
};

inline bool Inflates(const std::uint8_t* data, std::size_t size, const ExpectedEntry& expected) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        return false;
    }
    std::vector<std::uint8_t> out(expected.size + 1);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const bool ok = status == Z_STREAM_END && z.avail_in == 0 && z.total_out == expected.size &&
                    std::equal(expected.data, expected.data + expected.size, out.begin());
    inflateEnd(&z);
    return ok;
}

} // namespace detail

// What is wrong with `archive`, or nothing: it must hold exactly `entries`, in order, back to back
// from its start, then the central directory and the end record, and nothing else. Each entry's
// headers agree, its sizes are known in the local header (no data descriptor), its name is flagged
// UTF-8 exactly when it is not ASCII, and its data is the expected bytes, stored or deflated.
inline std::string ArchiveProblem(const std::vector<std::uint8_t>& archive,
                                  const std::vector<ExpectedEntry>& entries) {
    detail::Reading r{archive, {}};
    r.Expect(archive.size() >= 22, "no room for the end record");
    if (!r.problem.empty()) {
        return r.problem;
    }
    const std::size_t end = archive.size() - 22;
    r.Expect(r.Le32(end) == 0x06054b50, "no end record at the end");
    r.Expect(r.Le16(end + 8) == entries.size() && r.Le16(end + 10) == entries.size(),
             "the end record counts " + std::to_string(r.Le16(end + 10)) + " entries, " +
                 std::to_string(entries.size()) + " were expected");
    const std::uint32_t directorySize = r.Le32(end + 12);
    std::size_t at = r.Le32(end + 16);
    r.Expect(std::uint64_t{at} + directorySize == end, "the directory does not end at the record");
    std::size_t local = 0;
    for (std::size_t i = 0; i < entries.size() && r.problem.empty(); ++i) {
        const ExpectedEntry& entry = entries[i];
        const std::string which = "entry " + std::to_string(i) + " (" + entry.name + "): ";
        r.Expect(r.Le32(at) == 0x02014b50, which + "no central header");
        const std::uint16_t flags = r.Le16(at + 8);
        const std::uint16_t method = r.Le16(at + 10);
        const std::uint32_t crc = r.Le32(at + 16);
        const std::uint32_t packed = r.Le32(at + 20);
        const std::uint32_t size = r.Le32(at + 24);
        const std::uint16_t nameLength = r.Le16(at + 28);
        r.Expect(r.Le32(at + 42) == local, which + "not right after the entry before it");
        r.Expect(r.Text(at + 46, nameLength) == entry.name, which + "another name");
        const bool ascii = std::all_of(entry.name.begin(), entry.name.end(),
                                       [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
        r.Expect(((flags & 0x0800) != 0) == !ascii, which + "the UTF-8 flag is wrong");
        r.Expect(entry.method < 0 ? method == 0 || method == 8 : method == entry.method,
                 which + "method " + std::to_string(method));
        r.Expect(size == entry.size, which + "size " + std::to_string(size) + " for a source of " +
                                         std::to_string(entry.size));
        r.Expect(crc == crc32(0, entry.data, static_cast<uInt>(entry.size)), which + "CRC-32");

        r.Expect(r.Le32(local) == 0x04034b50, which + "no local header");
        r.Expect((r.Le16(local + 6) & 0x0008) == 0, which + "sizes still pending");
        r.Expect(r.Le16(local + 8) == method && r.Le32(local + 14) == crc &&
                     r.Le32(local + 18) == packed && r.Le32(local + 22) == size &&
                     r.Le16(local + 26) == nameLength,
                 which + "the local header disagrees with the central one");
        r.Expect(r.Text(local + 30, nameLength) == entry.name,
                 which + "another name in the local header");
        const std::size_t start = local + 30 + nameLength + r.Le16(local + 28);
        if (r.Has(start, packed)) {
            if (method == 0) {
                r.Expect(packed == entry.size &&
                             std::equal(entry.data, entry.data + entry.size,
                                        archive.begin() + static_cast<std::ptrdiff_t>(start)),
                         which + "stored data differs from the source");
            } else {
                r.Expect(detail::Inflates(archive.data() + start, packed, entry),
                         which + "does not inflate to the source");
            }
        }
        local = start + packed;
        at += 46 + nameLength + r.Le16(at + 30) + r.Le16(at + 32);
    }
    r.Expect(local == r.Le32(end + 16), "bytes between the last entry and the directory");
    r.Expect(at == end, "the directory holds more than the entries expected");
    return r.problem;
}

} // namespace fuzzsupport
