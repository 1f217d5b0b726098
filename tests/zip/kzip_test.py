"""kzip end to end (native build): result codes in words, exit status, a full disk for real,
and a collection-sized archive of many small logs. Every archive is read back by the
independent readers."""

import os
import random
import struct
import subprocess
import sys
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import zip_readers  # noqa: E402
from test_folders import ScratchFolder, full_disk  # noqa: E402

KZIP = os.path.join(os.environ.get("KESTRO_BINARY_DIR", "build/native"), "tools", "kzip")


def log_text(seed, size):
    rng = random.Random(seed)
    words = ["npgl", "error", "0x0000B2", "scan", "ok", "module", "load", "failed", "retry"]
    lines = []
    total = 0
    while total < size:
        line = f"[{rng.randrange(100000)}] " + " ".join(rng.choice(words) for _ in range(6))
        lines.append(line)
        total += len(line) + 2
    return ("\r\n".join(lines) + "\r\n").encode()[:size]


def kzip(*args):
    return subprocess.run([KZIP, *args], capture_output=True, text=True, timeout=600)


class Kzip(ScratchFolder, unittest.TestCase):
    scratch_prefix = "kzip-test-"

    def test_a_failed_run_leaves_the_archive_as_it_was(self):
        """Every file that cannot be added is reported in words, and a run with any failure
        replaces nothing: neither an archive from before nor a partial one is left behind."""
        a = self.write("a.erl", log_text(1, 5000))
        b = self.write("b.gz", os.urandom(3000))
        missing = os.path.join(self.folder, "missing.erl")
        out = os.path.join(self.folder, "out.zip")
        self.assertEqual(kzip(out, a).returncode, 0)
        with open(out, "rb") as f:
            good = f.read()
        for case, exists in (("over a good archive", True), ("where none was", False)):
            with self.subTest(case=case):
                if not exists:
                    os.remove(out)
                result = kzip(out, a, missing, b)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr,
                                 f'kzip: cannot add "{missing}": No such file or directory\n')
                if exists:
                    with open(out, "rb") as f:
                        self.assertEqual(f.read(), good)
                else:
                    self.assertFalse(os.path.exists(out))
                self.assertEqual(sorted(os.listdir(self.folder)),
                                 sorted(["a.erl", "b.gz"] + (["out.zip"] if exists else [])))

    def test_success_exits_zero_silently(self):
        a = self.write("only.erl", log_text(2, 100))
        out = os.path.join(self.folder, "out.zip")
        result = kzip(out, a)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        zip_readers.check_archive(out, {"only.erl": log_text(2, 100)})

    def test_fixed_time_makes_the_same_archive_from_files_of_any_time(self):
        """--time: every entry carries the given moment, in the DOS field and in all three of
        the extended times, whatever the files' own times; the archives are byte for byte the
        same."""
        moment = 1765700000  # 2025-12-14 08:13:20 UTC
        archives = []
        for file_time in (1000000000, 1700000000):
            folder = os.path.join(self.folder, str(file_time))
            os.mkdir(folder)
            a = self.write("a.erl", log_text(6, 700), folder)
            os.utime(a, (file_time, file_time))
            out = os.path.join(folder, "out.zip")
            result = kzip("--time", str(moment), out, a)
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            zip_readers.check_archive(out, {"a.erl": log_text(6, 700)})
            with open(out, "rb") as f:
                archives.append(f.read())
        self.assertEqual(archives[0], archives[1])
        with zipfile.ZipFile(os.path.join(self.folder, "1000000000", "out.zip")) as archive:
            (info,) = archive.infolist()
        self.assertEqual(info.date_time, (2025, 12, 14, 8, 13, 20))
        local = archives[0]
        extra_at = 30 + len("a.erl")
        tag, size, flags = struct.unpack_from("<HHB", local, extra_at)
        self.assertEqual((tag, flags), (0x5455, 7))
        self.assertEqual(struct.unpack_from("<III", local, extra_at + 5), (moment,) * 3)

    def test_fixed_time_must_be_seconds(self):
        out = os.path.join(self.folder, "out.zip")
        a = self.write("a.erl", b"x")
        for value in ("", "-5", "+5", " 5", "12x", "4294967296", "2147483648"):
            with self.subTest(value=value):
                result = kzip("--time", value, out, a)
                self.assertEqual(result.returncode, 2)
                self.assertTrue(result.stderr.startswith(
                    "kzip: --time takes seconds since 1970-01-01 UTC\nusage: kzip "),
                    result.stderr)
                self.assertFalse(os.path.exists(out))

    def test_archive_that_cannot_be_created_fails(self):
        result = kzip(os.path.join(self.folder, "no", "such", "folder.zip"))
        self.assertNotEqual(result.returncode, 0)
        result = kzip(self.folder)
        self.assertNotEqual(result.returncode, 0)

    def test_a_close_that_fails_gives_its_own_reason(self):
        """The entries fit below a file size limit, the central directory does not: the close
        names the system's reason, and no add is blamed."""
        a = self.write("a.erl", log_text(6, 3000))
        out = os.path.join(self.folder, "limited.zip")
        self.assertEqual(kzip(out, a).returncode, 0)
        whole = os.path.getsize(out)

        def limit_file_size():
            import resource
            import signal
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (whole - 10, whole - 10))

        result = subprocess.run([KZIP, out, a], capture_output=True, text=True, timeout=600,
                                preexec_fn=limit_file_size)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, f'kzip: cannot write "{out}": File too large\n')

    def test_two_thousand_small_logs(self):
        logs = os.path.join(self.folder, "logs")
        os.mkdir(logs)
        expected = {}
        paths = []
        for i in range(2000):
            name = f"npgl{i:04d}.erl"
            data = log_text(1000 + i, random.Random(i).randrange(0, 3000))
            paths.append(self.write(name, data, logs))
            expected[name] = data
        out = os.path.join(self.folder, "many.zip")
        result = kzip(out, *paths)
        self.assertEqual(result.returncode, 0, result.stderr)
        zip_readers.check_archive(out, expected)

    def test_disk_filling_during_an_entry(self):
        """A real full disk: a 1 MiB tmpfs. The big entry fails, the others stay readable."""
        with full_disk(self, os.path.join(self.folder, "disk")) as disk:
            first = log_text(3, 20000)
            big = random.Random(4).randbytes(3 * 1024 * 1024)
            last = log_text(5, 20000)
            paths = [self.write("first.erl", first), self.write("big.erl", big),
                     self.write("last.erl", last)]
            out = os.path.join(disk, "full.zip")
            result = kzip(out, *paths)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stderr,
                             f'kzip: cannot add "{paths[1]}": No space left on device\n')
            # The failed run's partial archive is gone with it, and the disk is free again.
            self.assertEqual(os.listdir(disk), [])
            # The same files without the one too large for the disk.
            result = kzip(out, paths[0], paths[2])
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            zip_readers.check_archive(out, {"first.erl": first, "last.erl": last})


if __name__ == "__main__":
    unittest.main()
