"""The native tools as a user types them: help and options, outputs that never take the place of
an input, and runs that fail without leaving a partial output or losing the one from before.
Every archive and stream a case writes is read back by the independent readers."""

import os
import subprocess
import sys
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import zip_readers  # noqa: E402
from test_folders import ScratchFolder  # noqa: E402

TOOLS = {}


def run(tool, *args, cwd=None):
    return subprocess.run([TOOLS[tool], *args], capture_output=True, cwd=cwd, timeout=300)


class ToolCommandLines(ScratchFolder, unittest.TestCase):
    scratch_prefix = "tools-test-"

    def setUp(self):
        super().setUp()
        self.input = self.write("in.txt", b"a log line\r\n" * 400)

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def assertFolderHolds(self, names):
        self.assertEqual(sorted(os.listdir(self.folder)), sorted(names))

    def test_help_and_version_print_on_standard_output_and_touch_no_file(self):
        for tool in TOOLS:
            for option in ("--help", "-h", "--version"):
                with self.subTest(tool=tool, option=option):
                    result = run(tool, option, cwd=self.folder)
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
                    first = "usage: " + tool if option != "--version" else tool + " "
                    self.assertTrue(result.stdout.decode().startswith(first), result.stdout)
                    self.assertFolderHolds(["in.txt"])

    def test_a_bad_argument_says_what_was_wrong_before_the_usage(self):
        cases = [
            ("kzip", ["-q", "in.txt"], 'unknown option "-q"'),
            ("kzip", ["-", "in.txt"], 'unknown option "-"'),
            ("kzip", [], "no archive named"),
            ("kdeflate", ["-q", "in.txt", "out.raw"], 'unknown option "-q"'),
            ("kdeflate", ["-9", "in.txt", "out.raw"], 'unknown option "-9"'),
            ("kdeflate", ["-t", "65", "in.txt", "out.raw"],
             '-t takes a count of threads from 1 to 64, not "65"'),
            ("kdeflate", ["-t", "0", "in.txt", "out.raw"],
             '-t takes a count of threads from 1 to 64, not "0"'),
            ("kdeflate", ["-t", "4x", "in.txt", "out.raw"],
             '-t takes a count of threads from 1 to 64, not "4x"'),
            ("kdeflate", ["in.txt"], "one input and one output are needed"),
            ("kcrc32", ["--quiet", "in.txt"], 'unknown option "--quiet"'),
        ]
        for tool, args, problem in cases:
            with self.subTest(tool=tool, args=args):
                result = run(tool, *args, cwd=self.folder)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertTrue(result.stderr.decode().startswith(
                    f"{tool}: {problem}\nusage: {tool} "), result.stderr.decode())
                self.assertFolderHolds(["in.txt"])

    def test_an_output_that_is_one_of_the_inputs_is_refused(self):
        original = self.read("in.txt")
        os.link(self.input, os.path.join(self.folder, "same.txt"))
        cases = [
            ("kzip", ["in.txt", "in.txt"], '"in.txt" is both the archive and one of the files'),
            ("kzip", ["./in.txt", "other.txt", "in.txt"],
             '"in.txt" is both the archive and one of the files'),
            ("kzip", ["same.txt", "in.txt"], '"in.txt" is both the archive and one of the files'),
            ("kdeflate", ["in.txt", "in.txt"], '"in.txt" is both the input and the output'),
            ("kdeflate", ["in.txt", "./same.txt"],
             '"./same.txt" is both the input and the output'),
        ]
        self.write("other.txt", b"x")
        for tool, args, problem in cases:
            with self.subTest(tool=tool, args=args):
                result = run(tool, *args, cwd=self.folder)
                self.assertEqual(result.returncode, 2)
                self.assertTrue(result.stderr.decode().startswith(f"{tool}: {problem}"),
                                result.stderr)
                self.assertEqual(self.read("in.txt"), original)
                self.assertFolderHolds(["in.txt", "same.txt", "other.txt"])

    def test_a_failed_run_keeps_the_output_from_before_and_leaves_nothing_of_its_own(self):
        folder_input = os.path.join(self.folder, "a folder")
        os.mkdir(folder_input)
        cases = [
            ("kzip", ["old.zip", "in.txt", "missing.txt"],
             'kzip: cannot add "missing.txt": No such file or directory\n'),
            ("kdeflate", ["missing.txt", "old.zip"],
             'kdeflate: cannot open input "missing.txt": No such file or directory\n'),
            ("kdeflate", ["a folder", "old.zip"],
             'kdeflate: cannot read input "a folder": Is a directory\n'),
        ]
        for tool, args, message in cases:
            with self.subTest(tool=tool, args=args):
                self.write("old.zip", b"the output of an earlier run")
                result = run(tool, *args, cwd=self.folder)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), message)
                self.assertEqual(self.read("old.zip"), b"the output of an earlier run")
                self.assertFolderHolds(["in.txt", "old.zip", "a folder"])

    def test_a_run_that_succeeds_replaces_the_output_whole(self):
        data = self.read("in.txt")
        self.write("-dash.txt", b"named like an option")
        self.write("out.zip", b"old" * 100000)
        self.write("out.raw", b"old" * 100000)
        cases = [
            ("kzip", ["out.zip", "in.txt"]),
            ("kzip", ["--", "out.zip", "-dash.txt"]),
            ("kdeflate", ["in.txt", "out.raw"]),
            ("kdeflate", ["-1", "-t", "2", "--", "-dash.txt", "out.raw"]),
            ("kdeflate", ["-t", "64", "in.txt", "out.raw"]),
        ]
        for tool, args in cases:
            with self.subTest(tool=tool, args=args):
                result = run(tool, *args, cwd=self.folder)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                source = "-dash.txt" if "-dash.txt" in args else "in.txt"
                expected = self.read(source)
                if tool == "kzip":
                    zip_readers.check_archive(os.path.join(self.folder, "out.zip"),
                                              {source: expected})
                else:
                    self.assertEqual(zlib.decompress(self.read("out.raw"), -15), expected)
                self.assertFolderHolds(["in.txt", "-dash.txt", "out.zip", "out.raw"])
        self.assertEqual(self.read("in.txt"), data)
        result = run("kcrc32", "--", "-dash.txt", cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode(),
                         f"{zlib.crc32(b'named like an option'):08x} {20:12d} -dash.txt\n")


if __name__ == "__main__":
    TOOLS["kzip"], TOOLS["kdeflate"], TOOLS["kcrc32"] = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main()
