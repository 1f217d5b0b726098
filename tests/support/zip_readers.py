"""Independent readers of ZIP archives, for tests.

check_archive(path, expected, ordered=True) reads an archive with Python's zipfile (testzip,
names, data), inflates every Deflate entry with zlib on its own, tests it with `7z t`, lists it
with `bsdtar -tf` and extracts it with bsdtar, comparing every entry with what was expected.
Any disagreement raises AssertionError naming the archive, the reader and the entry.

`expected` is a dict of name -> bytes, or a list of (name, bytes) pairs when a name repeats.
"""

import os
import struct
import subprocess
import tempfile
import zipfile
import zlib

_LOCAL_HEADER = struct.Struct("<IHHHHHIIIHH")
_READER_ENV = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")


def _pairs(expected):
    if isinstance(expected, dict):
        return list(expected.items())
    return [(name, data) for name, data in expected]


def _fail(path, reader, message):
    raise AssertionError(f"{path}: {reader}: {message}")


def _run(args):
    return subprocess.run(args, capture_output=True, env=_READER_ENV, timeout=600)


def _check_zipfile(path, pairs, ordered):
    with zipfile.ZipFile(path) as archive:
        bad = archive.testzip()
        if bad is not None:
            _fail(path, "zipfile", f"testzip reports a damaged entry {bad!r}")
        infos = archive.infolist()
        names = [info.filename for info in infos]
        wanted = [name for name, _ in pairs]
        if (names if ordered else sorted(names)) != (wanted if ordered else sorted(wanted)):
            _fail(path, "zipfile", f"names {names!r}, expected {wanted!r}")
        remaining = list(pairs)
        for info in infos:
            data = archive.read(info)
            match = next((i for i, (n, d) in enumerate(remaining)
                          if n == info.filename and d == data), None)
            if match is None:
                _fail(path, "zipfile", f"data of {info.filename!r} differs from its source "
                                       f"({len(data)} bytes read)")
            remaining.pop(match)


def _raw_entry_data(path, f, info):
    """The entry's bytes as the local header places them, inflated with zlib for Deflate."""
    f.seek(info.header_offset)
    fields = _LOCAL_HEADER.unpack(f.read(_LOCAL_HEADER.size))
    if fields[0] != 0x04034B50:
        _fail(path, "zlib", f"no local header at {info.header_offset}")
    f.seek(fields[9] + fields[10], os.SEEK_CUR)
    raw = f.read(info.compress_size)
    if info.compress_type == zipfile.ZIP_STORED:
        return raw
    if info.compress_type != zipfile.ZIP_DEFLATED:
        _fail(path, "zlib", f"{info.filename!r}: method {info.compress_type}")
    d = zlib.decompressobj(-15)
    out = d.decompress(raw) + d.flush()
    if not d.eof or d.unused_data:
        _fail(path, "zlib", f"{info.filename!r}: stream incomplete or with trailing bytes")
    return out


def _check_raw_inflate(path, pairs):
    """Inflates each Deflate entry's raw data with zlib, apart from zipfile's own decoder."""
    remaining = list(pairs)
    with zipfile.ZipFile(path) as archive, open(path, "rb") as f:
        for info in archive.infolist():
            out = _raw_entry_data(path, f, info)
            match = next((i for i, (n, d) in enumerate(remaining)
                          if n == info.filename and d == out), None)
            if match is None:
                _fail(path, "zlib", f"{info.filename!r}: data differs")
            remaining.pop(match)


def _check_7z(path):
    result = _run(["7z", "t", "-bd", path])
    text = result.stdout.decode("utf-8", "replace")
    if result.returncode != 0 or "Everything is Ok" not in text:
        _fail(path, "7z t", f"exit {result.returncode}\n{text}\n"
                            f"{result.stderr.decode('utf-8', 'replace')}")


def _check_bsdtar(path, pairs, ordered):
    listing = _run(["bsdtar", "-tf", path])
    if listing.returncode != 0:
        _fail(path, "bsdtar -tf", listing.stderr.decode("utf-8", "replace"))
    names = listing.stdout.decode("utf-8").splitlines()
    wanted = [name for name, _ in pairs]
    if (names if ordered else sorted(names)) != (wanted if ordered else sorted(wanted)):
        _fail(path, "bsdtar -tf", f"names {names!r}, expected {wanted!r}")
    with tempfile.TemporaryDirectory() as folder:
        extract = _run(["bsdtar", "-xf", path, "-C", folder])
        if extract.returncode != 0:
            _fail(path, "bsdtar -xf", extract.stderr.decode("utf-8", "replace"))
        # A repeated name leaves its last entry on disk; unordered, any of them may be last.
        candidates = {}
        for name, data in pairs:
            candidates.setdefault(name, []).append(data)
        for name, datas in candidates.items():
            target = os.path.join(folder, name)
            if not os.path.isfile(target):
                _fail(path, "bsdtar -xf", f"{name!r} was not extracted")
            with open(target, "rb") as f:
                data = f.read()
            if data != datas[-1] and (ordered or data not in datas):
                _fail(path, "bsdtar -xf", f"{name!r}: extracted data differs")


def _reader(path, name, check, *args):
    """Runs one reader; whatever it raises becomes an AssertionError that names it."""
    try:
        check(path, *args)
    except AssertionError:
        raise
    except Exception as error:  # a reader's own complaint about the archive
        _fail(path, name, f"{type(error).__name__}: {error}")


def check_archive(path, expected, ordered=True):
    """Checks the archive at `path` with every reader; raises AssertionError on any difference."""
    pairs = _pairs(expected)
    path = os.fspath(path)
    _reader(path, "zipfile", _check_zipfile, pairs, ordered)
    _reader(path, "zlib", _check_raw_inflate, pairs)
    _reader(path, "7z t", _check_7z)
    _reader(path, "bsdtar", _check_bsdtar, pairs, ordered)
