#!/usr/bin/env python3
"""The README and docs/ against the tree: every script, folder and file they name must still be
there, every link must lead to a page, and the README's main job must run as written on the sample
install folder.

Usage: docs_test.py <kestro>
"""
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(os.environ["KESTRO_SOURCE_DIR"])
PAGES = [SOURCE / "README.md", *sorted((SOURCE / "docs").glob("*.md"))]

# A path of the tree as the pages write it: a top folder of the checkout, then its parts. A path
# inside another one (build/native/tools/kzip) is the build's, not the tree's, and is left alone.
TOP_FOLDERS = sorted(
    entry.name for entry in SOURCE.iterdir() if entry.is_dir() and entry.name not in ("build", "dist")
)
TREE_PATH = re.compile(
    r"(?<![\w./$-])((?:%s)/[\w./*-]*)" % "|".join(re.escape(name) for name in TOP_FOLDERS)
)
LINK = re.compile(r"\]\(([^)#\s]+)(?:#[^)]*)?\)")
# Words that stand for a value in a command (tests/fuzz/run.sh TARGET), not a path of the tree.
PLACEHOLDER = re.compile(r"[A-Z]{3,}|\.\.\.")


def named_paths(text):
    for match in TREE_PATH.finditer(text):
        path = match.group(1).rstrip(".,;:")
        if path and not PLACEHOLDER.search(path):
            yield path


class DocsTest(unittest.TestCase):
    def test_every_path_the_pages_name_exists(self):
        for page in PAGES:
            for path in sorted(set(named_paths(page.read_text(encoding="utf-8")))):
                with self.subTest(page=page.name, path=path):
                    found = list(SOURCE.glob(path)) if "*" in path else [SOURCE / path]
                    self.assertTrue(found and all(p.exists() for p in found),
                                    f"{page.name} names {path}, which is gone")

    def test_every_link_leads_to_a_file(self):
        for page in PAGES:
            for target in LINK.findall(page.read_text(encoding="utf-8")):
                if "://" in target:
                    continue
                with self.subTest(page=page.name, link=target):
                    self.assertTrue((page.parent / target).exists(), f"{page.name} links to {target}")

    def test_readme_main_job_collects_the_sample_install_folder_as_written(self):
        lines = [
            line.strip() for line in (SOURCE / "README.md").read_text(encoding="utf-8").splitlines()
            if line.strip().startswith("./run.sh ")
        ]
        self.assertTrue(lines, "README.md shows no ./run.sh command")
        arguments = shlex.split(lines[0])[1:]
        # The checkout as a fresh clone has it after run.sh built the program: the sample folder
        # and a build/ folder, in a folder of its own so the tree stays as it is.
        with tempfile.TemporaryDirectory() as checkout:
            shutil.copytree(SOURCE / "examples", pathlib.Path(checkout) / "examples")
            (pathlib.Path(checkout) / "build").mkdir()
            done = subprocess.run([KESTRO, *arguments], cwd=checkout, capture_output=True,
                                  timeout=120)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertRegex(done.stderr.decode("utf-8"), r'^kestro: \w+: wrote "[^"]+" with [1-9]\d* logs\n$')
            written = list(pathlib.Path(checkout, "build").glob("*_erl.zip"))
            self.assertEqual(len(written), 1, "the archive is not in build/, which .gitignore covers")


if __name__ == "__main__":
    KESTRO = os.path.abspath(sys.argv.pop(1))
    unittest.main()
