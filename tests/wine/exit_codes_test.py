"""The launcher passes the full 32-bit exit code on, where Wine alone hands a Linux shell only
its low 8 bits (1001 arrives as 233).

    exit_codes_test.py <launcher.exe> <exit_with.exe>
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_support  # noqa: E402


class ExitCodes(unittest.TestCase):
    launcher = None
    exit_with = None

    def test_full_codes_come_through(self):
        for code in (0, 1, 233, 256, 1001, 2001, 3019, 65536 + 1001, 4294967295):
            with self.subTest(code=code):
                got, _ = wine_support.launch(self.launcher, wine_support.windows_path(self.exit_with),
                                             str(code))
                self.assertEqual(got, code)

    def test_wine_alone_keeps_the_low_eight_bits(self):
        done = wine_support.run(self.exit_with, "1001")
        self.assertEqual(done.returncode, 1001 & 0xFF)

    def test_a_program_that_cannot_start_is_a_launcher_failure(self):
        done = wine_support.run(self.launcher, "Z:\\no\\such\\program.exe")
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, b"")


if __name__ == "__main__":
    ExitCodes.launcher, ExitCodes.exit_with = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
