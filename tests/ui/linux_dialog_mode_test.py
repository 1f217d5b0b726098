#!/usr/bin/env python3
"""The Linux port has no dialogs: dialog mode says how to make a console run and ends with 2.

Usage: linux_dialog_mode_test.py <kestro>
"""
import subprocess
import sys
import unittest


class LinuxDialogModeTest(unittest.TestCase):
    def test_dialog_mode_explains_the_console_run_and_fails(self):
        for args in ([], ["-out:somewhere.zip"], ["/basedir:/tmp"]):
            with self.subTest(args=args):
                done = subprocess.run([KESTRO, *args], capture_output=True, timeout=60)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                lines = done.stderr.decode("utf-8").splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("Windows build", lines[0])
                self.assertIn('kestro -game:TKT -basedir:"$HOME/Games/TKT"', lines[0])


if __name__ == "__main__":
    KESTRO = sys.argv.pop(1)
    unittest.main()
