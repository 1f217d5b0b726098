"""kzip end to end (native build): result codes in words, exit status, a full disk for real,
and a collection-sized archive of many small logs. Every archive is read back by the
independent readers."""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import zip_readers  # noqa: E402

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


class Kzip(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kzip-test-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def write(self, name, data, folder=None):
        path = os.path.join(folder or self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_missing_file_is_reported_in_words_and_the_rest_is_kept(self):
        a = self.write("a.erl", log_text(1, 5000))
        b = self.write("b.gz", os.urandom(3000))
        out = os.path.join(self.folder, "out.zip")
        result = kzip(out, a, os.path.join(self.folder, "missing.erl"), b)
        self.assertEqual(result.returncode, 1)
        self.assertIn('missing.erl": No such file or directory (ArchiveFileError)', result.stderr)
        with open(a, "rb") as fa, open(b, "rb") as fb:
            zip_readers.check_archive(out, {"a.erl": fa.read(), "b.gz": fb.read()})

    def test_success_exits_zero_silently(self):
        a = self.write("only.erl", log_text(2, 100))
        out = os.path.join(self.folder, "out.zip")
        result = kzip(out, a)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        zip_readers.check_archive(out, {"only.erl": log_text(2, 100)})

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
        self.assertEqual(result.stderr,
                         f'kzip: cannot write "{out}": File too large (ArchiveWriteError)\n')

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
        disk = os.path.join(self.folder, "disk")
        os.mkdir(disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", disk],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a 1 MiB tmpfs here (needs root and mount rights): "
                          + mounted.stderr.strip())
        try:
            first = log_text(3, 20000)
            big = random.Random(4).randbytes(3 * 1024 * 1024)
            last = log_text(5, 20000)
            paths = [self.write("first.erl", first), self.write("big.erl", big),
                     self.write("last.erl", last)]
            out = os.path.join(disk, "full.zip")
            result = kzip(out, *paths)
            self.assertEqual(result.returncode, 1)
            self.assertIn('big.erl": No space left on device (ArchiveWriteError)', result.stderr)
            self.assertNotIn("first.erl", result.stderr)
            self.assertNotIn("last.erl", result.stderr)
            self.assertNotIn("cannot write", result.stderr)
            zip_readers.check_archive(out, {"first.erl": first, "last.erl": last})
        finally:
            subprocess.run(["umount", disk], check=False)


if __name__ == "__main__":
    unittest.main()
