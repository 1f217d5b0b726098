#!/usr/bin/env python3
"""Runs the dialog tests and reads every archive they made with the independent readers.

Usage: check_dialog_archives.py <ui_tests executable>

The dialog tests leave a copy of each archive a collection wrote (kept-N.zip) and beside it the
entries it must hold (kept-N.expected: a name and the content in hex per line). Each one is read
back with Python's zipfile and zlib, 7z and bsdtar.
"""
import glob
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.environ["KESTRO_SOURCE_DIR"], "tests", "support"))
import zip_readers  # noqa: E402


def read_expected(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            name, _, data = line.partition("\t")
            entries.append((name, bytes.fromhex(data)))
    return entries


class DialogArchivesTest(unittest.TestCase):
    def test_every_archive_of_the_dialog_tests_reads_back(self):
        with tempfile.TemporaryDirectory() as scratch:
            env = dict(os.environ, KESTRO_TEST_TMP=scratch)
            run = subprocess.run([TESTS], env=env, capture_output=True, timeout=600)
            self.assertEqual(run.returncode, 0, run.stdout.decode(errors="replace")[-4000:])
            kept = sorted(glob.glob(os.path.join(scratch, "**", "kept-*.zip"), recursive=True))
            self.assertTrue(kept, "the dialog tests left no archive to read")
            for archive in kept:
                with self.subTest(archive=os.path.relpath(archive, scratch)):
                    expected = read_expected(archive[:-len(".zip")] + ".expected")
                    zip_readers.check_archive(archive, expected)


if __name__ == "__main__":
    TESTS = sys.argv.pop(1)
    unittest.main()
