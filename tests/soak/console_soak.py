#!/usr/bin/env python3
"""Soak run of the Linux port's console run: many runs on random game folders.

Each run builds a fresh install folder (Korean and space-holding names, upper- and lower-case
suffixes, empty files, files of 0 bytes to 20 MB, folders named like logs, sometimes a log that
cannot be opened, sometimes no GameGuard folder or no log at all), runs the real program, and
checks the exit code against what the folder implies, the one line on standard error, and every
archive with the independent readers (zipfile and zlib, 7z, bsdtar).

Linux shares every open file, so the held-open case of Windows is played by a log that leads
nowhere (a dangling symbolic link), which cannot be opened either. Now and then a log is a pipe,
which must be refused at once rather than waited for.

    python3 tests/soak/console_soak.py --program build/native/kestro [--runs 200] [--seed N]

Not part of the test command: it takes minutes. Prints one line per failing run and a summary.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import zip_readers  # noqa: E402

GAME_CODE = "TKT"
SUBFOLDER = os.path.join("Client.Win32", "GameGuard")
NAME_PARTS = ["npgl", "npgm", "GameMon", "로그", "게임가드 오류", "with space", "a-b", "x", "ÄÖ",
              "日志"]
MIB = 1024 * 1024


def log_bytes(rng, size):
    """Log-like lines with a little noise: compressible but not trivially."""
    out = bytearray()
    while len(out) < size:
        n = rng.getrandbits(31)
        out += f"[{n % 86400:05d}] npgm event={n % 97} module=0x{n:08x} ok\r\n".encode()
        if n % 13 == 0:
            out += rng.randbytes(n % 200)
    return bytes(out[:size])


def random_size(rng):
    roll = rng.random()
    if roll < 0.15:
        return 0
    if roll < 0.85:
        return rng.randrange(1, 64 * 1024)
    if roll < 0.97:
        return rng.randrange(64 * 1024, 2 * MIB)
    return rng.randrange(2 * MIB, 20 * MIB + 1)


def random_name(rng, used):
    while True:
        stem = " ".join(rng.sample(NAME_PARTS, rng.randrange(1, 3)))
        if rng.random() < 0.5:
            stem += str(rng.randrange(1000))
        name = stem + rng.choice([".erl", ".erl", ".ERL", ".Erl"])
        if name.lower() not in used:
            used.add(name.lower())
            return name


class Case:
    """One random install folder and what a console run on it must give."""

    def __init__(self, rng, root):
        self.install = os.path.join(root, rng.choice(["install", "게임 폴더", "My Game"]))
        self.guard = os.path.join(self.install, SUBFOLDER)
        self.files = {}
        self.unreadable = set()
        shape = rng.random()
        if shape < 0.05:
            os.makedirs(self.install)  # no GameGuard folder at all
            return
        os.makedirs(self.guard)
        used = set()
        if shape < 0.10:
            with open(os.path.join(self.guard, "notes.txt"), "wb") as f:
                f.write(b"not a log")
            return
        for _ in range(rng.randrange(0, 4) if rng.random() < 0.2 else 0):
            os.makedirs(os.path.join(self.guard, random_name(rng, used)))
        for _ in range(rng.randrange(0, 12)):
            name = random_name(rng, used)
            path = os.path.join(self.guard, name)
            roll = rng.random()
            if roll < 0.04:
                os.symlink("nowhere", path)
                self.unreadable.add(name)
                continue
            if roll < 0.06:
                os.mkfifo(path)
                self.unreadable.add(name)
                continue
            data = log_bytes(rng, random_size(rng))
            with open(path, "wb") as f:
                f.write(data)
            self.files[name] = data
        with open(os.path.join(self.guard, "other.log"), "wb") as f:
            f.write(b"not collected")

    def search_order(self):
        """The matches in the order the folder lists them, as the program's search sees them."""
        return [name for name in os.listdir(self.guard) if name.lower().endswith(".erl")]

    def expected(self):
        """(exit code, entries the archive must hold, or None when there is no archive)."""
        if not os.path.isdir(self.guard):
            return 1002, None
        matches = self.search_order()
        if not matches:
            return 1002, None
        entries = []
        for name in matches:
            if os.path.isdir(os.path.join(self.guard, name)):
                continue
            if name in self.unreadable:
                return 3004, entries
            entries.append((name, self.files[name]))
        return 0, entries


def run_once(program, rng, scratch, number):
    root = os.path.join(scratch, f"run{number:03d}")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    case = Case(rng, root)
    code, entries = case.expected()
    out = os.path.join(root, rng.choice(["TKT_erl.zip", "보관 파일.zip", "out dir/x.zip"]))
    os.makedirs(os.path.dirname(out), exist_ok=True)
    env = dict(os.environ, KESTRO_REGISTRY=os.path.join(root, "registry.reg"))
    result = subprocess.run([program, f"-game:{GAME_CODE}", f"-basedir:{case.install}",
                             f"-out:{out}"], env=env, capture_output=True, timeout=600)
    problems = []
    if result.returncode != (code & 0xFF):
        problems.append(f"exit {result.returncode}, expected {code & 0xFF} ({code})")
    lines = result.stderr.decode("utf-8", "replace").splitlines()
    if len(lines) != 1 or not lines[0].startswith(f"kestro: {GAME_CODE}: "):
        problems.append(f"console line: {lines!r}")
    elif code != 0 and not lines[0].endswith(f"({code})"):
        problems.append(f"console line without its code: {lines[0]}")
    if entries is None:
        if os.path.exists(out):
            problems.append("an archive was written where none was due")
    else:
        try:
            zip_readers.check_archive(out, entries)
        except AssertionError as failure:
            problems.append(str(failure))
    size = sum(len(data) for data in case.files.values())
    shutil.rmtree(root, ignore_errors=True)
    return code, size, problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--scratch", default=None)
    options = parser.parse_args()
    seed = options.seed if options.seed is not None else random.randrange(1 << 32)
    print(f"seed {seed}", flush=True)
    rng = random.Random(seed)
    scratch = options.scratch or tempfile.mkdtemp(prefix="kestro-soak-")
    by_code = {}
    failed = 0
    total_bytes = 0
    start = time.monotonic()
    for number in range(options.runs):
        code, size, problems = run_once(os.path.abspath(options.program), rng, scratch, number)
        by_code[code] = by_code.get(code, 0) + 1
        total_bytes += size
        if problems:
            failed += 1
            print(f"run {number}: " + "; ".join(problems), flush=True)
    elapsed = time.monotonic() - start
    codes = ", ".join(f"{code}: {count}" for code, count in sorted(by_code.items()))
    print(f"{options.runs} runs in {elapsed:.0f} s, {total_bytes / MIB:.0f} MiB of logs; "
          f"expected exit codes {codes}")
    print(f"{options.runs - failed} passed, {failed} failed")
    if options.scratch is None:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
