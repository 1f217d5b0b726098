/*
 * Parses a ZIP archive held in memory, working backwards from the end record to the central
 * directory and from there to each local header and its data. The header parsers check bounds
 * before they read and answer false for damage, which ParseArchive turns into a numbered message.
 * It stops at the first damaged entry, so the entries before it stay available in the result. Data
 * is kept both as stored and as decoded.
 */
#include "tests/support/archive_reading.h"

#include <zlib.h>

namespace testsupport {

// No bounds check: the caller must know that both bytes exist. 34 12 gives 0x1234.
std::uint16_t Le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
    // The upper half is widened to unsigned before the shift; as a plain int, a half of 0x8000 or
    // more would be shifted into the sign bit.
    return static_cast<std::uint32_t>(Le16(b, at)) | static_cast<std::uint32_t>(Le16(b, at + 2))
                                                         << 16;
}

namespace {

std::string Text(const Bytes& b, std::size_t at, std::size_t n) {
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

Bytes Slice(const Bytes& b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
                 b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// Looks only at the last 22 bytes, the size of a record without a comment. An archive with a
// comment has its record further forward and is refused.
bool ParseEnd(const Bytes& f, EndRecord* e) {
    if (f.size() < 22) {
        return false;
    }
    const std::size_t at = f.size() - 22;
    e->signature = Le32(f, at);
    e->disk = Le16(f, at + 4);
    e->directoryDisk = Le16(f, at + 6);
    e->entriesHere = Le16(f, at + 8);
    e->entriesTotal = Le16(f, at + 10);
    e->directorySize = Le32(f, at + 12);
    e->directoryOffset = Le32(f, at + 16);
    e->commentLength = Le16(f, at + 20);
    // The fields are filled in even when the signature is wrong, so they mean something only after
    // a true result.
    return e->signature == 0x06054B50;
}

bool ParseCentral(const Bytes& f, std::size_t at, CentralHeader* c) {
    // The fixed 46 bytes must be there before the lengths inside them can be read; the check
    // further down then covers the name and extra field those lengths announce.
    if (at + 46 > f.size()) {
        return false;
    }
    c->signature = Le32(f, at);
    c->versionMadeBy = Le16(f, at + 4);
    c->versionNeeded = Le16(f, at + 6);
    c->flags = Le16(f, at + 8);
    c->method = Le16(f, at + 10);
    c->time = Le16(f, at + 12);
    c->date = Le16(f, at + 14);
    c->crc = Le32(f, at + 16);
    c->compressedSize = Le32(f, at + 20);
    c->uncompressedSize = Le32(f, at + 24);
    c->nameLength = Le16(f, at + 28);
    c->extraLength = Le16(f, at + 30);
    c->commentLength = Le16(f, at + 32);
    c->diskStart = Le16(f, at + 34);
    c->internalAttributes = Le16(f, at + 36);
    c->externalAttributes = Le32(f, at + 38);
    c->localHeaderOffset = Le32(f, at + 42);
    if (at + 46 + c->nameLength + c->extraLength > f.size()) {
        return false;
    }
    c->name = Text(f, at + 46, c->nameLength);
    c->extra = Slice(f, at + 46 + c->nameLength, c->extraLength);
    return c->signature == 0x02014B50;
}

// Same two-step bounds check as for the central header, with a fixed part of 30 bytes.
bool ParseLocal(const Bytes& f, std::size_t at, LocalHeader* l) {
    if (at + 30 > f.size()) {
        return false;
    }
    l->signature = Le32(f, at);
    l->versionNeeded = Le16(f, at + 4);
    l->flags = Le16(f, at + 6);
    l->method = Le16(f, at + 8);
    l->time = Le16(f, at + 10);
    l->date = Le16(f, at + 12);
    l->crc = Le32(f, at + 14);
    l->compressedSize = Le32(f, at + 18);
    l->uncompressedSize = Le32(f, at + 22);
    l->nameLength = Le16(f, at + 26);
    l->extraLength = Le16(f, at + 28);
    if (at + 30 + l->nameLength + l->extraLength > f.size()) {
        return false;
    }
    l->name = Text(f, at + 30, l->nameLength);
    l->extra = Slice(f, at + 30 + l->nameLength, l->extraLength);
    return l->signature == 0x04034B50;
}

} // namespace

bool Inflate(const Bytes& raw, Bytes* out) {
    out->clear();
    z_stream z{};
    // Negative window bits tell zlib to expect raw Deflate data without its own header and
    // checksum, which is how ZIP stores method 8; 15 allows the full 32 KB window.
    if (inflateInit2(&z, -15) != Z_OK) {
        return false;
    }
    // zlib declares the input pointer without const by default but does not write through it.
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    std::uint8_t chunk[65536];
    int rc = Z_OK;
    // Each pass decodes up to 64 KB: 100000 bytes of output take one pass of 65536 and one of
    // 34464. A truncated stream ends the loop too, since inflate reports Z_BUF_ERROR once it can
    // make no progress.
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        out->insert(out->end(), chunk, chunk + (sizeof chunk - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0) {
            break;
        }
    }
    // Input left over after the end of the stream counts as failure, so a compressed size that is
    // too large is noticed.
    const bool ok = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return ok;
}

ReadArchive ParseArchive(const Bytes& f) {
    ReadArchive a;
    if (!ParseEnd(f, &a.end)) {
        a.problem = "no end record in the last 22 bytes";
        return a;
    }
    std::size_t at = a.end.directoryOffset;
    for (unsigned i = 0; i < a.end.entriesTotal; ++i) {
        ReadEntry e;
        if (!ParseCentral(f, at, &e.central)) {
            a.problem = "central header " + std::to_string(i) + " is damaged";
            return a;
        }
        // The comment is skipped here though ParseCentral does not store it; otherwise the next
        // header would be sought inside it.
        at += 46 + e.central.nameLength + e.central.extraLength + e.central.commentLength;
        const std::size_t local = e.central.localHeaderOffset;
        if (!ParseLocal(f, local, &e.local)) {
            a.problem = "local header " + std::to_string(i) + " is damaged";
            return a;
        }
        // The data's start depends on the local header's own lengths, as its extra field may
        // differ from the central one. The size comes from the central header.
        const std::size_t data = local + 30 + e.local.nameLength + e.local.extraLength;
        // Also keeps Slice in bounds: a central header was just read at or after directoryOffset,
        // so that offset lies inside the file.
        if (data + e.central.compressedSize > a.end.directoryOffset) {
            a.problem = "data of entry " + std::to_string(i) + " runs into the directory";
            return a;
        }
        e.raw = Slice(f, data, e.central.compressedSize);
        if (e.central.method == 8) {
            e.inflated = Inflate(e.raw, &e.data);
            if (!e.inflated) {
                a.problem = "entry " + std::to_string(i) + " does not inflate";
                return a;
            }
        } else {
            // Methods other than 8 are taken over undecoded; judging the method is left to the
            // caller.
            e.data = e.raw;
        }
        a.entries.push_back(std::move(e));
    }
    // After the last header the walk must stand exactly where the recorded size says the directory
    // ends. An empty archive of 22 bytes passes both checks with offset and size 0.
    if (at != static_cast<std::size_t>(a.end.directoryOffset) + a.end.directorySize) {
        a.problem = "directory size does not match its headers";
    } else if (at + 22 != f.size()) {
        a.problem = "bytes between the directory and the end record";
    }
    return a;
}

} // namespace testsupport
