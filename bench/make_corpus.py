"""Writes the benchmark corpus into the folder given: copies of files that Debian packages ship,
a synthetic anti-cheat error log, two small logs of the size most players send (4 KiB and
16 KiB, each a whole log of its own seed) and random bytes, all reproducible (fixed seeds, sorted
lists)."""
import glob
import os
import shutil
import sys


class Lcg:
    """A fixed 64-bit generator, so the corpus does not depend on Python's random module."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return self.state >> 33

    def below(self, n):
        return self.next() % n


MODULES = ["GameMon.des", "npgmup.des", "npsc.des", "ggscan.des", "npggNT.des", "GameGuard.des",
           "client.exe", "d3d9.dll", "kernel32.dll", "ntdll.dll", "user32.dll", "ws2_32.dll"]
EVENTS = ["scan start", "scan done", "module loaded", "module unloaded", "hook detected",
          "memory check failed", "speed check", "update check", "heartbeat sent",
          "heartbeat timeout", "process opened", "debugger check", "signature mismatch",
          "driver load failed", "connection reset"]
LEVELS = ["INFO", "INFO", "INFO", "WARN", "ERR "]


def synthetic_log(size, seed=1951):
    rng = Lcg(seed)
    lines = []
    total = 0
    t = 1_700_000_000
    while total < size:
        t += rng.below(5000)
        ms = rng.below(1000)
        hh, mm, ss = (t // 3600) % 24, (t // 60) % 60, t % 60
        level = LEVELS[rng.below(len(LEVELS))]
        event = EVENTS[rng.below(len(EVENTS))]
        module = MODULES[rng.below(len(MODULES))]
        line = (f"[{hh:02d}:{mm:02d}:{ss:02d}.{ms:03d}] {level} pid={1000 + rng.below(9000)} "
                f"tid={rng.below(65536):04X} {event}: {module} base=0x{0x400000 + rng.below(4096) * 0x1000:08X} "
                f"code=0x{rng.below(0x10000):08X}")
        if level == "ERR ":
            line += f" crc=0x{rng.next() & 0xFFFFFFFF:08X} retry={rng.below(5)}"
        line += "\r\n"
        lines.append(line)
        total += len(line)
    return "".join(lines).encode("ascii")[:size]


def random_bytes(size, seed=2024):
    rng = Lcg(seed)
    out = bytearray()
    while len(out) < size:
        out += (rng.next() & 0xFFFFFFFF).to_bytes(4, "little")
    return bytes(out[:size])


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name in ("GPL-3", "Apache-2.0", "LGPL-2.1"):
        shutil.copyfile(f"/usr/share/common-licenses/{name}", os.path.join(folder, name))
    with open(os.path.join(folder, "licences-all.txt"), "wb") as out:
        for path in sorted(glob.glob("/usr/share/common-licenses/*")):
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    out.write(f.read())
    with open(os.path.join(folder, "headers.h"), "wb") as out:
        for path in sorted(glob.glob("/usr/include/*.h")):
            with open(path, "rb") as f:
                out.write(f.read())
    shutil.copyfile("/usr/bin/cmake", os.path.join(folder, "cmake-binary"))
    with open(os.path.join(folder, "anticheat.erl"), "wb") as f:
        f.write(synthetic_log(5 * 1024 * 1024))
    for name, size, seed in (("small-4k.erl", 4096, 4004), ("small-16k.erl", 16384, 16016)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(synthetic_log(size, seed))
    with open(os.path.join(folder, "random.bin"), "wb") as f:
        f.write(random_bytes(2 * 1024 * 1024))


if __name__ == "__main__":
    main(sys.argv[1])
