"""kdeflate over files of the machine and made-up inputs, judged by Python's zlib; and its
failures: a clear message naming the path and a non-zero exit."""
import glob
import os
import random
import subprocess
import tempfile
import unittest
import zlib

BINARY_DIR = os.environ.get("KESTRO_BINARY_DIR", "build/native")
KDEFLATE = os.path.join(BINARY_DIR, "tools", "kdeflate")


def machine_files():
    files = sorted(glob.glob("/usr/share/common-licenses/*"))[:6]
    files += sorted(glob.glob("/usr/include/*.h"))[:10]
    for binary in ("/usr/bin/cmake", "/bin/ls"):
        if os.path.exists(binary):
            files.append(binary)
            break
    return [f for f in files if os.path.isfile(f)]


class KdeflateTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def run_tool(self, *args):
        return subprocess.run([KDEFLATE, *args], capture_output=True, text=True, timeout=120)

    def deflate(self, data, level=None, threads=None):
        src = os.path.join(self.tmp.name, "in")
        dst = os.path.join(self.tmp.name, "out")
        with open(src, "wb") as f:
            f.write(data)
        args = ([f"-{level}"] if level else []) + (["-t", str(threads)] if threads else [])
        args += [src, dst]
        result = self.run_tool(*args)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(dst, "rb") as f:
            return f.read()

    def test_machine_files_inflate_back_at_every_level(self):
        files = machine_files()
        self.assertTrue(files)
        for path in files:
            with open(path, "rb") as f:
                data = f.read()
            for level in (1, 4, 8):
                with self.subTest(path=path, level=level):
                    stream = self.deflate(data, level)
                    self.assertEqual(zlib.decompress(stream, -15), data)

    def test_made_up_inputs_inflate_back(self):
        rng = random.Random(1951)
        inputs = {
            "empty": b"",
            "one byte": b"a",
            "random 100,000": bytes(rng.getrandbits(8) for _ in range(100000)),
            "long run": b"z" * 200000,
        }
        for name, data in inputs.items():
            with self.subTest(name=name):
                self.assertEqual(zlib.decompress(self.deflate(data), -15), data)

    def test_default_level_is_8(self):
        data = open(machine_files()[0], "rb").read()
        self.assertEqual(self.deflate(data), self.deflate(data, 8))

    def test_thread_count_never_changes_the_stream(self):
        rng = random.Random(27)
        words = [b"scan", b"module", b"hook", b"timeout", b"driver", b"0x4010", b"failed"]
        lines = [b" ".join(rng.choice(words) for _ in range(rng.randrange(3, 12)))
                 for _ in range(300)]
        text = b"".join(rng.choice(lines) + b" %d\r\n" % rng.randrange(100000)
                        for _ in range(40000))[:1_600_000]
        noisy = text[:600_000] + rng.randbytes(300_000) + text[600_000:1_200_000]
        for name, data in (("log", text), ("log with random bytes", noisy)):
            for level in (8, 4):
                one = self.deflate(data, level)
                self.assertEqual(zlib.decompress(one, -15), data)
                for threads in (1, 2, 8):
                    with self.subTest(name=name, threads=threads, level=level):
                        self.assertEqual(self.deflate(data, level, threads), one)

    def test_failures_name_the_path_and_exit_non_zero(self):
        missing = os.path.join(self.tmp.name, "missing.erl")
        good = os.path.join(self.tmp.name, "good")
        with open(good, "wb") as f:
            f.write(b"abc")
        no_dir = os.path.join(self.tmp.name, "no", "such", "dir", "out")
        cases = [
            ("unreadable input", [missing, os.path.join(self.tmp.name, "o")], missing),
            ("unwritable output", [good, no_dir], no_dir),
            ("input is a folder", [self.tmp.name, os.path.join(self.tmp.name, "o2")],
             self.tmp.name),
        ]
        if os.path.exists("/dev/full"):
            cases.append(("full device", [good, "/dev/full"], "/dev/full"))
        for name, args, path in cases:
            with self.subTest(name=name):
                result = self.run_tool(*args)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(f'"{path}"', result.stderr)

    def test_bad_options_are_refused(self):
        for args in ([], ["-9", "a", "b"], ["-0", "a", "b"], ["x", "y", "z"], ["only"],
                     ["-t", "0", "a", "b"], ["-t", "65", "a", "b"], ["-t", "a", "b"],
                     ["-t", "100", "a", "b"], ["-t", "1x", "a", "b"]):
            with self.subTest(args=args):
                result = self.run_tool(*args)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("usage", result.stderr)


if __name__ == "__main__":
    unittest.main()
