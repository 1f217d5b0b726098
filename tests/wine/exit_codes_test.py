"""The launcher passes the full 32-bit exit code on, where Wine alone hands a Linux shell only
its low 8 bits (1001 arrives as 233).

    exit_codes_test.py <launcher.exe> <exit_with.exe> <crash.exe>
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_support  # noqa: E402


# A crash that waited in Wine's debugger would hang far past this; one that ends at once takes
# about a second.
CRASH_ENDS_WITHIN = 60
ACCESS_VIOLATION = 0xC0000005


class ExitCodes(unittest.TestCase):
    launcher = None
    exit_with = None
    crash = None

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

    def test_a_crash_ends_at_once_with_its_exception_code(self):
        try:
            done = subprocess.run([os.environ["KESTRO_WINE"], self.launcher,
                                   wine_support.windows_path(self.crash)],
                                  capture_output=True, env=wine_support.headless_environment(),
                                  timeout=CRASH_ENDS_WITHIN)
        except subprocess.TimeoutExpired:
            self.fail("a crashed program did not end: is Wine's crash debugger waiting?")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(int(done.stdout.decode().splitlines()[-1]), ACCESS_VIOLATION)
        # Wine's own line on the crash, which the test command's summary picks out.
        self.assertIn(b"Unhandled page fault", done.stderr)


if __name__ == "__main__":
    ExitCodes.launcher, ExitCodes.exit_with, ExitCodes.crash = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
