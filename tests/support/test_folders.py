"""Folders the Python tests write in: a scratch folder of each test's own, and a small disk that
fills up."""

import contextlib
import os
import shutil
import subprocess
import tempfile


class ScratchFolder:
    """A unittest.TestCase mixin: `self.folder`, made before each test and removed after it.
    `scratch_prefix` names it, so that a folder left by a killed run says which tests left it."""

    scratch_prefix = "kestro-test-"

    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix=self.scratch_prefix)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        super().tearDown()

    def write(self, name, data, folder=None):
        """Writes `data` to `name` in the scratch folder (or `folder`); returns the path."""
        path = os.path.join(folder or self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path


@contextlib.contextmanager
def full_disk(test, path):
    """A 1 MiB tmpfs mounted at `path` (made here) for the `with` block, unmounted after it; the
    test is skipped where the machine gives no right to mount one."""
    os.makedirs(path)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", path],
                             capture_output=True, text=True)
    if mounted.returncode != 0:
        test.skipTest("cannot mount a 1 MiB tmpfs here (needs root and mount rights): "
                      + mounted.stderr.strip())
    try:
        yield path
    finally:
        subprocess.run(["umount", path], check=False)
