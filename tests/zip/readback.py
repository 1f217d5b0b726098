"""Reads back every archive the zip tests left in a folder, with the independent readers.

Each archive X.zip comes with X.zip.json, which lists the entries it must hold, in order.
The Windows tests run under Wine and cannot start Python, so this runs after them.
"""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import zip_readers  # noqa: E402

FOLDER = sys.argv.pop(1) if len(sys.argv) > 1 else None


class ReadBack(unittest.TestCase):
    def test_every_archive_passes_every_reader(self):
        self.assertIsNotNone(FOLDER, "usage: readback.py ARCHIVE_FOLDER")
        sidecars = sorted(f for f in os.listdir(FOLDER) if f.endswith(".zip.json"))
        self.assertTrue(sidecars, f"no archives in {FOLDER}: did the zip tests run?")
        for sidecar in sidecars:
            archive = os.path.join(FOLDER, sidecar[: -len(".json")])
            with self.subTest(archive=os.path.basename(archive)):
                with open(os.path.join(FOLDER, sidecar), encoding="utf-8") as f:
                    listing = json.load(f)
                expected = [(e["name"], bytes.fromhex(e["hex"])) for e in listing["entries"]]
                zip_readers.check_archive(archive, expected)


if __name__ == "__main__":
    unittest.main()
