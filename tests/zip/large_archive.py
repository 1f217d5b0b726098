"""Run by hand (slow): a 100 MB log through kzip, read back by every reader, and kzip's time
against pure compression of the same file by kdeflate, which the collection should stay within
10% of.

    python3 tests/zip/large_archive.py [BUILD_DIR] [MEGABYTES]
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import zip_readers  # noqa: E402


def make_log(path, size, seed=2024):
    rng = random.Random(seed)
    words = [b"npgl", b"error", b"0x0000B2", b"scan", b"ok", b"module", b"load", b"failed",
             b"retry", b"speedhack", b"callback", b"ggerr", b"GameMon.des", b"heartbeat"]
    with open(path, "wb") as f:
        written = 0
        while written < size:
            lines = []
            for _ in range(1000):
                lines.append(b"[%02d:%02d:%02d.%03d] %s %s %s pid=%d addr=0x%08X\r\n" % (
                    rng.randrange(24), rng.randrange(60), rng.randrange(60), rng.randrange(1000),
                    rng.choice(words), rng.choice(words), rng.choice(words),
                    rng.randrange(65536), rng.getrandbits(32)))
            chunk = b"".join(lines)[: size - written]
            f.write(chunk)
            written += len(chunk)


def best_of(runs, args):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(args, check=True)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/native"
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    folder = tempfile.mkdtemp(prefix="kzip-large-")
    try:
        log = os.path.join(folder, "big.erl")
        make_log(log, megabytes * 1000 * 1000)
        kzip = os.path.join(build, "tools", "kzip")
        kdeflate = os.path.join(build, "tools", "kdeflate")
        out = os.path.join(folder, "big.zip")
        zip_time = best_of(3, [kzip, out, log])
        deflate_time = best_of(3, [kdeflate, "-8", log, os.path.join(folder, "big.deflate")])
        with open(log, "rb") as f:
            zip_readers.check_archive(out, {"big.erl": f.read()})
        size = os.path.getsize(out)
        print(f"{megabytes} MB log: archive {size} bytes, all readers agree")
        print(f"kzip {zip_time:.2f} s, kdeflate -8 {deflate_time:.2f} s, "
              f"overhead {100 * (zip_time / deflate_time - 1):+.1f}%")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
