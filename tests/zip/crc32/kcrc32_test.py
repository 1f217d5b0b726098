"""kcrc32 end to end (native build): each file's CRC-32, size and name, judged by Python's own
CRC-32, and files that cannot be read reported with their reason while the others are still
printed."""

import binascii
import os
import random
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from test_folders import ScratchFolder  # noqa: E402

KCRC32 = None  # set from the command line


def kcrc32(*args):
    return subprocess.run([KCRC32, *args], capture_output=True, text=True, timeout=300)


class Kcrc32(ScratchFolder, unittest.TestCase):
    scratch_prefix = "kcrc32-test-"

    def expected_line(self, path):
        with open(path, "rb") as f:
            data = f.read()
        return f"{binascii.crc32(data):08x} {len(data):12d} {path}"

    def test_lines_give_crc_size_and_name_of_each_file_in_order(self):
        seed = 1214
        rng = random.Random(seed)
        paths = [
            self.write("empty.erl", b""),
            self.write("check.erl", b"123456789"),
            # Larger than the read buffer and not a multiple of any lane width.
            self.write("big log.erl", rng.randbytes((3 << 20) + 5)),
            self.write("odd.erl", rng.randbytes(rng.randrange(1, 5000))),
        ]
        result = kcrc32(*paths)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertEqual(result.stdout.splitlines(), [self.expected_line(p) for p in paths],
                         f"seed {seed}")
        self.assertTrue(result.stdout.splitlines()[1].startswith("cbf43926 "))

    def test_unreadable_files_are_reported_and_the_others_still_printed(self):
        good = self.write("a.erl", b"log line\r\n")
        missing = os.path.join(self.folder, "gone.erl")
        folder = os.path.join(self.folder, "folder.erl")
        os.mkdir(folder)
        result = kcrc32(missing, good, folder)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(), [self.expected_line(good)])
        self.assertIn(f'kcrc32: cannot open "{missing}": No such file or directory', result.stderr)
        self.assertIn(f'kcrc32: cannot read "{folder}": Is a directory', result.stderr)

    def test_no_file_named_prints_the_usage(self):
        result = kcrc32()
        self.assertEqual(result.returncode, 2)
        self.assertTrue(result.stderr.startswith("kcrc32: no file named\nusage: kcrc32 FILE..."),
                        result.stderr)


if __name__ == "__main__":
    KCRC32 = sys.argv.pop(1)
    unittest.main()
