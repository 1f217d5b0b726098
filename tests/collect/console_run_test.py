"""End-to-end tests of the console run: the real program, real folders, a real registry.

Every archive the program writes is read back by the independent readers and compared with the
files it was made from. Natively the order of the entries is checked against the directory's own
order; under Wine the order is taken from a first, successful run where a case needs it.
"""

import argparse
import contextlib
import os
import shutil
import signal
import subprocess
import sys
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import zip_readers  # noqa: E402
from test_folders import full_disk  # noqa: E402
from console_runner import GAME_CODE, GAME_SUBFOLDER, NativeBuild, WineBuild  # noqa: E402

BUILD = None
SCRATCH = None


def parse_arguments():
    global BUILD, SCRATCH
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher")
    parser.add_argument("--hold-open")
    parser.add_argument("--registry")
    parser.add_argument("--scratch", required=True)
    options, rest = parser.parse_known_args()
    SCRATCH = os.path.join(options.scratch, "console_run")
    os.makedirs(SCRATCH, exist_ok=True)
    if options.launcher:
        BUILD = WineBuild(options.program, options.launcher, options.hold_open, options.registry,
                          SCRATCH)
    else:
        BUILD = NativeBuild(options.program, SCRATCH)
    return [sys.argv[0]] + rest


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def log_bytes(seed, size):
    """Log-like text: repetitive enough to compress, varied enough to need real matching."""
    lines = []
    n = seed
    while sum(len(x) for x in lines) < size:
        n = (n * 1103515245 + 12345) & 0x7FFFFFFF
        lines.append(f"[{n % 86400:05d}] npgm event={n % 97} module=0x{n:08x} ok\r\n".encode())
    return b"".join(lines)[:size]


def erl_names_in_search_order(folder):
    """The files the program collects, in the order the directory gives them (native only)."""
    return [name for name in os.listdir(folder)
            if name.lower().endswith(".erl") and not os.path.isdir(os.path.join(folder, name))]


def setUpModule():
    BUILD.start()


def tearDownModule():
    BUILD.stop()


class ConsoleRun(unittest.TestCase):
    def setUp(self):
        self.root = os.path.join(SCRATCH, self.id().rsplit(".", 1)[-1])
        shutil.rmtree(self.root, ignore_errors=True)
        self.install = os.path.join(self.root, "install")
        self.guard = os.path.join(self.install, GAME_SUBFOLDER)
        self.work = os.path.join(self.root, "work")
        os.makedirs(self.work)
        BUILD.reset_registry()

    def tearDown(self):
        BUILD.reset_registry()

    def own_work_folder(self, index):
        """A work folder for one sub-case, so that nothing an earlier sub-case left there can pass
        for what this one wrote."""
        self.work = os.path.join(self.root, f"work-{index}")
        os.makedirs(self.work)

    def run_program(self, cwd=None, **options):
        """Runs a console run for GAME_CODE unless `game` is given; None leaves an option out."""
        options.setdefault("game", GAME_CODE)
        pairs = [(name, value) for name, value in options.items()
                 if name in ("game", "basedir", "out") and value is not None]
        limit = options.get("file_size_limit")
        return BUILD.run(pairs, cwd or self.work, file_size_limit=limit,
                         environment=options.get("environment"))

    def assertExit(self, actual, code):
        self.assertEqual(actual, BUILD.expected_code(code), f"expected exit code {code}")

    def make_logs(self, names, folder=None):
        folder = folder or self.guard
        files = {}
        for i, name in enumerate(names):
            data = log_bytes(i + 1, 300 + 977 * i)
            write(os.path.join(folder, name), data)
            files[name] = data
        return files

    def assertArchive(self, path, files, order=None):
        """The archive holds exactly `files`; in `order` when given, else natively in the order
        of the search, under Wine in any order (Wine lists folders in an order of its own)."""
        if order is None and isinstance(BUILD, NativeBuild):
            order = erl_names_in_search_order(self.guard)
        if order is None:
            names = self.archive_names(path)
            self.assertEqual(sorted(names), sorted(files))
            order = names
        zip_readers.check_archive(path, [(name, files[name]) for name in order])

    def archive_names(self, path):
        import zipfile
        with zipfile.ZipFile(path) as archive:
            return [info.filename for info in archive.infolist()]

    # --- success ---------------------------------------------------------------------------

    def test_registry_install_folder_collects_every_erl_file_into_the_current_directory(self):
        files = self.make_logs(["npgl.erl", "npgm.erl", "NPSC.ERL", "big.erl"])
        write(os.path.join(self.guard, "npgl.erl"), log_bytes(9, 200000))
        files["npgl.erl"] = log_bytes(9, 200000)
        write(os.path.join(self.guard, "empty.erl"), b"")
        files["empty.erl"] = b""
        write(os.path.join(self.guard, "notes.txt"), b"not a log")
        write(os.path.join(self.guard, "npgl.erl.bak"), b"not a log either")
        os.makedirs(os.path.join(self.guard, "old.erl"))
        BUILD.set_base_dir(self.install)
        self.assertExit(self.run_program(), 0)
        self.assertEqual(sorted(os.listdir(self.work)), [f"{GAME_CODE}_erl.zip"])
        self.assertArchive(os.path.join(self.work, f"{GAME_CODE}_erl.zip"), files)

    def test_lower_case_code_names_the_archive_after_the_upper_cased_code(self):
        files = self.make_logs(["a.erl"], os.path.join(self.install, "Client.Win32", "GameGuard"))
        self.assertExit(self.run_program(game="tKt", basedir=BUILD.path(self.install)), 0)
        self.assertEqual(os.listdir(self.work), ["TKT_erl.zip"])
        zip_readers.check_archive(os.path.join(self.work, "TKT_erl.zip"), files)

    def test_korean_names_and_spaces_survive_every_reader(self):
        names = ["게임 로그.erl", "npgm 2.erl", "한글.erl", "plain.erl"]
        files = self.make_logs(names)
        base = os.path.join(self.root, "설치 폴더")
        shutil.move(self.install, base)
        self.guard = os.path.join(base, GAME_SUBFOLDER)
        out = os.path.join(self.root, "결과 보관", "로그 모음.zip")
        os.makedirs(os.path.dirname(out))
        self.assertExit(self.run_program(basedir=BUILD.path(base), out=BUILD.path(out)), 0)
        self.assertArchive(out, files)

    def test_empty_basedir_is_relative_to_the_current_directory_and_absent_reads_registry(self):
        relative = self.make_logs(["relative.erl"], os.path.join(self.work, GAME_SUBFOLDER))
        registered = self.make_logs(["registered.erl", "second.erl"])
        BUILD.set_base_dir(self.install)
        out = os.path.join(self.root, "out.zip")
        self.assertExit(self.run_program(basedir="", out=BUILD.path(out)), 0)
        zip_readers.check_archive(out, relative)
        self.assertExit(self.run_program(out=BUILD.path(out)), 0)
        self.assertArchive(out, registered)

    def test_folder_named_like_a_log_alone_gives_an_empty_archive(self):
        os.makedirs(os.path.join(self.guard, "x.erl"))
        self.assertExit(self.run_program(basedir=BUILD.path(self.install)), 0)
        zip_readers.check_archive(os.path.join(self.work, f"{GAME_CODE}_erl.zip"), [])

    def test_out_replaces_an_existing_file(self):
        files = self.make_logs(["one.erl", "two.erl"])
        out = os.path.join(self.root, "existing.zip")
        # Longer than the new archive, so leftover bytes would show as a damaged end.
        write(out, b"PK\x03\x04" + b"\xAA" * 100000)
        self.assertExit(self.run_program(basedir=BUILD.path(self.install), out=BUILD.path(out)), 0)
        self.assertArchive(out, files)

    # --- failures before anything is touched ------------------------------------------------

    def test_unknown_or_empty_code_touches_neither_registry_nor_files(self):
        self.make_logs(["a.erl"])
        out = os.path.join(self.root, "keep.zip")
        for index, code in enumerate(["", "NOPE", "EMF", "EMF_USA_", "EMF USA", "TKT2", "M2",
                                      "ＴＫＴ"]):
            with self.subTest(code=code):
                self.own_work_folder(index)
                write(out, b"keep me")
                self.assertExit(self.run_program(game=code, out=BUILD.path(out)), 1001)
                self.assertExit(self.run_program(game=code, basedir=BUILD.path(self.install)),
                                1001)
                self.assertFalse(BUILD.registry_touched(), "the registry was touched")
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), b"keep me")
                self.assertEqual(os.listdir(self.work), [])

    def test_no_log_to_collect_keeps_the_old_archive(self):
        cases = {
            "missing GameGuard folder": [],
            "no match": ["notes.txt", "erl", "x.erl.txt"],
        }
        for index, (case, names) in enumerate(cases.items()):
            with self.subTest(case=case):
                self.own_work_folder(index)
                shutil.rmtree(self.install, ignore_errors=True)
                os.makedirs(self.install)
                for name in names:
                    write(os.path.join(self.guard, name), b"x")
                default = os.path.join(self.work, f"{GAME_CODE}_erl.zip")
                out = os.path.join(self.root, "old.zip")
                write(default, b"old default archive")
                write(out, b"old archive")
                self.assertExit(self.run_program(basedir=BUILD.path(self.install)), 1002)
                self.assertExit(self.run_program(basedir=BUILD.path(self.install),
                                                 out=BUILD.path(out)), 1002)
                with open(default, "rb") as f:
                    self.assertEqual(f.read(), b"old default archive")
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), b"old archive")

    def test_install_folder_too_long_to_search_is_not_found_rather_than_the_current_one(self):
        # The joined folder would not fit the 260-unit buffer; the run must not fall back to
        # searching the current directory and pack whatever logs lie there.
        write(os.path.join(self.work, "stray.erl"), b"not this game's log")
        too_long = BUILD.path(os.path.join(self.install, "d" * 250))
        self.assertExit(self.run_program(basedir=too_long), 1002)
        self.assertEqual(os.listdir(self.work), ["stray.erl"])

    def test_registry_without_a_string_base_dir_fails_with_2001(self):
        self.make_logs(["a.erl"])
        cases = {
            "missing key": lambda: None,
            "no BaseDir value": BUILD.set_key_without_base_dir,
            "BaseDir not a string": BUILD.set_base_dir_dword,
        }
        for index, (case, prepare) in enumerate(cases.items()):
            with self.subTest(case=case):
                self.own_work_folder(index)
                BUILD.reset_registry()
                self.assertFalse(BUILD.key_exists(), "the key outlived its removal")
                prepare()
                self.assertExit(self.run_program(), 2001)
                self.assertTrue(BUILD.last_stderr.endswith(
                    '": the value is missing or is not a string (2001)\n'), BUILD.last_stderr)
                self.assertEqual(os.listdir(self.work), [])
                # The key is opened for writing, so a missing one is left created, empty.
                self.assertTrue(BUILD.key_exists())

    def test_a_registry_that_cannot_be_read_says_so(self):
        if not isinstance(BUILD, NativeBuild):
            self.skipTest("the Linux port's registry is a file of its own")
        self.make_logs(["a.erl"])
        os.makedirs(BUILD.registry_file)
        try:
            self.assertExit(self.run_program(), 2001)
        finally:
            os.rmdir(BUILD.registry_file)
        self.assertTrue(BUILD.last_stderr.endswith(
            '": the key cannot be opened or created (2001)\n'), BUILD.last_stderr)

    # --- failures while collecting ----------------------------------------------------------

    def test_unusable_archive_path_fails_with_3012(self):
        folder = os.path.join(self.root, "a folder")
        os.makedirs(folder)
        index = 0
        for case, out in {"empty out": "", "out names a folder": BUILD.path(folder)}.items():
            for only_folders in (False, True):
                with self.subTest(case=case, only_folders=only_folders):
                    index += 1
                    self.own_work_folder(index)
                    shutil.rmtree(self.install, ignore_errors=True)
                    if only_folders:
                        # No file to add: the missing archive shows only when it is closed.
                        os.makedirs(os.path.join(self.guard, "dir.erl"))
                    else:
                        self.make_logs(["a.erl"])
                    self.assertExit(self.run_program(basedir=BUILD.path(self.install), out=out),
                                    3012)
                    self.assertEqual(os.listdir(folder), [])
                    self.assertEqual(os.listdir(self.work), [])

    def first_run_order(self, out):
        """The order of the search, from a run that succeeds."""
        self.assertExit(self.run_program(basedir=BUILD.path(self.install), out=BUILD.path(out)),
                        0)
        return self.archive_names(out)

    def test_unreadable_source_ends_the_run_with_3004_keeping_earlier_entries(self):
        files = self.make_logs([f"log{i}.erl" for i in range(6)])
        out = os.path.join(self.root, "partial.zip")
        order = self.first_run_order(out)
        self.assertEqual(sorted(order), sorted(files))
        failing = order[3]
        if isinstance(BUILD, WineBuild):
            hold = BUILD.held_open(os.path.join(self.guard, failing))
        else:
            # A name that leads nowhere cannot be opened, even by root.
            os.remove(os.path.join(self.guard, failing))
            os.symlink("nowhere", os.path.join(self.guard, failing))
            order = erl_names_in_search_order(self.guard)
            hold = contextlib.nullcontext()
        with hold:
            code = self.run_program(basedir=BUILD.path(self.install), out=BUILD.path(out))
        self.assertExit(code, 3004)
        before = order[:order.index(failing)]
        zip_readers.check_archive(out, [(name, files[name]) for name in before])

    def test_name_longer_than_the_path_buffer_ends_the_run_with_3004(self):
        # A 255-unit name never fits the 260-unit source path together with its folder, so the
        # file cannot be read; the run must say so rather than collect some other file.
        long_name = "L" * 251 + ".erl"
        files = self.make_logs(["a.erl", "b.erl", long_name, "c.erl"])
        out = os.path.join(self.root, "long.zip")
        code = self.run_program(basedir=BUILD.path(self.install), out=BUILD.path(out))
        self.assertExit(code, 3004)
        self.assertIn(f'{long_name}": the path is too long (3004)', BUILD.last_stderr)
        names = self.archive_names(out)
        self.assertNotIn(long_name, names)
        self.assertTrue(all(len(name) <= 254 for name in names))
        if isinstance(BUILD, NativeBuild):
            order = erl_names_in_search_order(self.guard)
            before = order[:order.index(long_name)]
            zip_readers.check_archive(out, [(name, files[name]) for name in before])
        else:
            zip_readers.check_archive(out, [(name, files[name]) for name in names])

    def test_out_too_long_is_refused_and_no_file_at_its_cut_path_is_touched(self):
        # The first 259 units of the 268-unit -out name an existing file: a cut would delete
        # that file and write the archive in its place.
        self.make_logs(["a.erl"])
        prefix = BUILD.path(self.root) + ("\\" if isinstance(BUILD, WineBuild) else "/")
        victim_name = "v" * (259 - len(prefix))
        victim = os.path.join(self.root, victim_name)
        write(victim, b"someone else's file")
        out = prefix + victim_name + "_logs.zip"
        self.assertEqual(len(out), 268)
        code = self.run_program(basedir=BUILD.path(self.install), out=out)
        self.assertExit(code, 3012)
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"someone else's file")
        self.assertEqual(sorted(os.listdir(self.root)), sorted(["install", "work", victim_name]))
        self.assertIn("(3012)", BUILD.last_stderr)

    def test_every_run_leaves_one_line_naming_what_happened(self):
        files = self.make_logs(["a.erl", "b.erl"])
        out = os.path.join(self.root, "out.zip")
        empty = os.path.join(self.root, "empty install")
        os.makedirs(empty)
        missing_guard = BUILD.path(os.path.join(empty, GAME_SUBFOLDER))
        cases = [
            ("success", dict(basedir=BUILD.path(self.install), out=BUILD.path(out)), 0,
             [GAME_CODE, f'"{BUILD.path(out)}"', f"{len(files)} logs"]),
            ("unknown code", dict(game="NOPE", basedir=BUILD.path(self.install)), 1001,
             ['"NOPE"', "(1001)"]),
            ("no logs", dict(basedir=BUILD.path(empty)), 1002,
             [GAME_CODE, f'"{missing_guard}"', "(1002)"]),
            ("archive not created", dict(basedir=BUILD.path(self.install),
                                         out=BUILD.path(self.work)), 3012,
             [GAME_CODE, f'"{BUILD.path(self.work)}"', "(3012)"]),
        ]
        for case, options, code, pieces in cases:
            with self.subTest(case=case):
                self.assertExit(self.run_program(**options), code)
                lines = BUILD.last_stderr.strip().splitlines()
                self.assertEqual(len(lines), 1, BUILD.last_stderr)
                self.assertTrue(lines[0].startswith("kestro: "), lines[0])
                for piece in pieces:
                    self.assertIn(piece, lines[0])

    def test_names_with_backslashes_or_bytes_beyond_utf8_are_collected(self):
        if not isinstance(BUILD, NativeBuild):
            self.skipTest("only Linux names hold backslashes or bytes that are not UTF-8")
        self.make_logs(["plain.erl"])
        guard = os.fsencode(self.guard)
        odd = {b"a\\b.erl": "a_b.erl", b"..\\..\\up.erl": ".._.._up.erl",
               b"caf\xe9.erl": "caf\ufffd.erl"}
        files = {"plain.erl": log_bytes(1, 300)}
        for i, (raw, stored) in enumerate(odd.items()):
            data = log_bytes(10 + i, 500 + i)
            with open(os.path.join(guard, raw), "wb") as f:
                f.write(data)
            files[stored] = data
        out = os.path.join(self.root, "odd.zip")
        self.assertExit(self.run_program(basedir=BUILD.path(self.install), out=out), 0)
        self.assertEqual(sorted(self.archive_names(out)), sorted(files))
        import zipfile
        with zipfile.ZipFile(out) as archive:
            self.assertTrue(archive.getinfo("caf\ufffd.erl").flag_bits & 0x800)
        zip_readers.check_archive(out, files, ordered=False)

    def test_line_breaks_and_tabs_in_names_leave_one_line(self):
        if not isinstance(BUILD, NativeBuild):
            self.skipTest("only Linux names hold line breaks and tabs")
        files = self.make_logs(["a.erl", "tab\there.erl"])
        # A pipe is refused at once, so its name ends up in the failure line.
        forged = f'bad\nkestro: {GAME_CODE}: wrote "x.zip" with 9 logs.erl'
        empty = os.path.join(self.root, "no\nlogs")
        os.makedirs(empty)
        out = os.path.join(self.root, "tab\tand\nline.zip")
        shown_out = out.replace("\t", "<U+0009>").replace("\n", "<U+000A>")
        cases = [
            ("success", dict(out=out), 0,
             f'kestro: {GAME_CODE}: wrote "{shown_out}" with 2 logs'),
            ("a log that cannot be read", dict(out=out, pipe=forged), 3004,
             f'kestro: {GAME_CODE}: cannot read "{self.guard}/bad<U+000A>kestro: {GAME_CODE}: '
             f'wrote "x.zip" with 9 logs.erl": not an ordinary file (3004)'),
            ("no logs", dict(basedir=empty), 1002,
             f'kestro: {GAME_CODE}: no "*.erl" files in "{self.root}/no<U+000A>logs/'
             f'{GAME_SUBFOLDER}": No such file or directory (1002)'),
        ]
        for case, options, code, line in cases:
            with self.subTest(case=case):
                if "pipe" in options:
                    os.mkfifo(os.path.join(self.guard, options.pop("pipe")))
                options.setdefault("basedir", self.install)
                self.assertExit(self.run_program(**options), code)
                self.assertEqual(BUILD.last_stderr, line + "\n")
                if code == 0:
                    # The names themselves are stored as they are (bsdtar would list the tab
                    # escaped in its own way, so zipfile alone reads them here).
                    self.assertEqual(sorted(self.archive_names(out)), sorted(files))

    def test_a_closed_pipe_changes_no_exit_code(self):
        if not isinstance(BUILD, NativeBuild):
            self.skipTest("Windows has no signal for a closed pipe")
        self.make_logs(["a.erl"])
        empty = os.path.join(self.root, "empty")
        os.makedirs(empty)
        out = BUILD.path(os.path.join(self.root, "piped.zip"))
        cases = [("help on standard output", ["-h"], "stdout", 0),
                 ("success line on standard error", [f"-game:{GAME_CODE}",
                  f"-basedir:{BUILD.path(self.install)}", f"-out:{out}"], "stderr", 0),
                 ("failure line on standard error", [f"-game:{GAME_CODE}",
                  f"-basedir:{BUILD.path(empty)}"], "stderr", 1002)]
        for case, arguments, stream, code in cases:
            with self.subTest(case=case):
                reader, writer = os.pipe()
                os.close(reader)
                try:
                    result = subprocess.run([BUILD.program] + arguments, cwd=self.work,
                                            env=dict(os.environ, KESTRO_REGISTRY=BUILD.registry_file),
                                            timeout=60, **{stream: writer})
                finally:
                    os.close(writer)
                self.assertExit(result.returncode, code)

    def test_write_failure_fails_with_3006_while_adding_and_while_closing(self):
        if not isinstance(BUILD, NativeBuild):
            self.skipTest("a file size limit would also bind the Wine server")
        files = self.make_logs(["a.erl", "b.erl", "c.erl"])
        out = os.path.join(self.root, "full.zip")
        order = self.first_run_order(out)
        whole = os.path.getsize(out)
        for case, limit in {"data": 400, "end record": whole - 10}.items():
            with self.subTest(case=case):
                code = self.run_program(basedir=BUILD.path(self.install), out=BUILD.path(out),
                                        file_size_limit=limit)
                self.assertExit(code, 3006)
                # The close's failure names the system's reason as the entry's does.
                self.assertEqual(BUILD.last_stderr,
                                 f'kestro: {GAME_CODE}: cannot write "{BUILD.path(out)}": '
                                 "File too large (3006)\n")
        # Just enough room: the same run succeeds, so the limit and nothing else failed it.
        code = self.run_program(basedir=BUILD.path(self.install), out=BUILD.path(out),
                                file_size_limit=whole)
        self.assertExit(code, 0)
        zip_readers.check_archive(out, [(name, files[name]) for name in order])

    def test_a_log_the_game_holds_open_is_collected_unless_it_shares_nothing(self):
        if not isinstance(BUILD, WineBuild):
            self.skipTest("only Windows keeps an open file from others by its sharing")
        files = self.make_logs([f"log{i}.erl" for i in range(4)])
        out = os.path.join(self.root, "held.zip")
        order = self.first_run_order(out)
        held = order[1]
        held_path = os.path.join(self.guard, held)
        cases = [("shared for reading and writing, as a logger does", True, 0),
                 ("shared with nobody", False, 3004)]
        for case, shared, code in cases:
            with self.subTest(case=case):
                with BUILD.held_open(held_path, shared=shared):
                    self.assertExit(self.run_program(basedir=BUILD.path(self.install),
                                                     out=BUILD.path(out)), code)
                with open(held_path, "rb") as f:
                    files[held] = f.read()
                if code == 0:
                    self.assertTrue(files[held].endswith(b"appended while held open\r\n"))
                    zip_readers.check_archive(out, [(name, files[name]) for name in order])
                else:
                    self.assertIn(f'cannot read "{BUILD.path(held_path)}": ', BUILD.last_stderr)
                    zip_readers.check_archive(out, [(order[0], files[order[0]])])

    def test_a_device_named_as_the_archive_is_refused(self):
        self.make_logs(["a.erl"])
        if isinstance(BUILD, WineBuild):
            outs = [BUILD.path(os.path.join(self.work, "nul.zip")), "NUL", "\\\\.\\NUL", "COM1",
                    "aux.zip"]
        else:
            outs = ["/dev/null", "/dev/full"]
        for out in outs:
            with self.subTest(out=out):
                self.assertExit(self.run_program(basedir=BUILD.path(self.install), out=out),
                                3012)
                self.assertTrue(BUILD.last_stderr.startswith(
                    f'kestro: {GAME_CODE}: cannot create "{out}": '), BUILD.last_stderr)
                if "COM" not in out:
                    self.assertTrue(BUILD.last_stderr.endswith(
                        ": not an ordinary file (3012)\n"), BUILD.last_stderr)
                self.assertEqual(os.listdir(self.work), [])

    def test_an_archive_path_among_the_logs_is_refused_before_anything_is_touched(self):
        files = self.make_logs(["log1.erl", "log2.erl"])
        linked = os.path.join(self.root, "linked guard")
        os.symlink(self.guard, linked)
        hard = os.path.join(self.root, "hard link.zip")
        os.link(os.path.join(self.guard, "log2.erl"), hard)
        one_of_them = "the path names one of the logs to collect"
        named_like_one = "an archive named like a log in the GameGuard folder would be collected"
        cases = [
            ("a log", os.path.join(self.guard, "log2.erl"), one_of_them),
            ("a log by another text", os.path.join(self.guard, "..", "GameGuard", "log2.erl"),
             one_of_them),
            ("a log through a linked folder", os.path.join(linked, "log1.erl"), one_of_them),
            ("a hard link to a log", hard, one_of_them),
            ("a new name like a log's", os.path.join(self.guard, "new.erl"), named_like_one),
            ("a new name like a log's in capitals", os.path.join(self.guard, "NEW.ERL"),
             named_like_one),
            ("a new name like a log's through a linked folder", os.path.join(linked, "new.erl"),
             named_like_one),
        ]
        if isinstance(BUILD, WineBuild):
            # Windows finds a file whatever the case of its name.
            cases.append(("a log in capitals", os.path.join(self.guard, "LOG2.ERL"), one_of_them))
        guard_before = sorted(os.listdir(self.guard))
        for case, out, reason in cases:
            with self.subTest(case=case):
                self.assertExit(self.run_program(basedir=BUILD.path(self.install),
                                                 out=BUILD.path(out)), 3012)
                self.assertEqual(BUILD.last_stderr,
                                 f'kestro: {GAME_CODE}: cannot create "{BUILD.path(out)}": '
                                 f"{reason}{' as one' if reason == named_like_one else ''} "
                                 "(3012)\n")
                self.assertEqual(sorted(os.listdir(self.guard)), guard_before)
                for name, data in files.items():
                    with open(os.path.join(self.guard, name), "rb") as f:
                        self.assertEqual(f.read(), data, name)
        # Beside the logs under a name no search finds, the archive is written as anywhere else.
        out = os.path.join(self.guard, "logs.zip")
        self.assertExit(self.run_program(basedir=BUILD.path(self.install), out=BUILD.path(out)),
                        0)
        self.assertArchive(out, files)

    def test_a_found_name_is_joined_onto_its_folder_as_it_is(self):
        # Folded as a path, "..erl" would name the file "binerl" beside the GameGuard folder.
        files = self.make_logs(["plain.erl", "..erl"])
        write(os.path.join(self.install, "binerl"), b"not a log of the GameGuard folder")
        out = os.path.join(self.root, "names.zip")
        self.assertExit(self.run_program(basedir=BUILD.path(self.install), out=BUILD.path(out)),
                        0)
        self.assertArchive(out, files)

    def test_dates_outside_what_the_fields_hold_are_never_wrapped(self):
        # Each log's modification time; its access time is now.
        moments = {
            "1901.erl": (-2147483648 - 86400 * 100, (1980, 1, 1, 0, 0, 0), None),
            "1969.erl": (-86400, (1980, 1, 1, 0, 0, 0), None),
            "1970.erl": (0, (1980, 1, 1, 0, 0, 0), 0),
            "1979.erl": (315532799 - 86400, (1980, 1, 1, 0, 0, 0), 315532799 - 86400),
            "2024.erl": (1709646479, (2024, 3, 5, 13, 47, 58), 1709646479),
            "2108.erl": (4354819200 + 86400, (2107, 12, 31, 23, 59, 58), None),
        }
        files = self.make_logs(list(moments))
        now = time.time()
        for name, (moment, _, _) in moments.items():
            os.utime(os.path.join(self.guard, name), (now, moment))
        out = os.path.join(self.root, "dates.zip")
        self.assertExit(self.run_program(basedir=BUILD.path(self.install), out=BUILD.path(out)),
                        0)
        self.assertArchive(out, files)
        import struct
        import zipfile
        with zipfile.ZipFile(out) as archive:
            for info in archive.infolist():
                with self.subTest(name=info.filename):
                    _, date_time, unix = moments[info.filename]
                    self.assertEqual(info.date_time, date_time)
                    # The central extended timestamp: its flags, then the modification time
                    # when it carries one.
                    tag, size, flags = struct.unpack_from("<HHB", info.extra)
                    self.assertEqual(tag, 0x5455)
                    if unix is None:
                        self.assertEqual((flags & 1, size), (0, 1))
                    else:
                        self.assertEqual(flags & 1, 1)
                        self.assertEqual(struct.unpack_from("<I", info.extra, 5)[0], unix)

    def test_a_full_disk_is_named_as_the_reason(self):
        with full_disk(self, os.path.join(self.root, "disk")) as disk:
            self.make_logs(["a.erl"])
            write(os.path.join(self.guard, "big.erl"), os.urandom(3 << 20))
            out = os.path.join(disk, "full.zip")
            self.assertExit(self.run_program(basedir=BUILD.path(self.install),
                                             out=BUILD.path(out)), 3006)
            line = BUILD.last_stderr
            prefix = f'kestro: {GAME_CODE}: cannot write "{BUILD.path(out)}": '
            self.assertTrue(line.startswith(prefix) and line.endswith(" (3006)\n"), line)
            reason = line[len(prefix):-len(" (3006)\n")]
            self.assertTrue(reason.strip(), line)
            if isinstance(BUILD, NativeBuild):
                self.assertEqual(reason, "No space left on device")

    # --- several runs, one archive --------------------------------------------------------------

    def wait_until_writing(self, process, out):
        """Waits until the run `process` holds the lock on the archive at `out`, as /proc/locks
        lists it; the test takes no lock itself, which would be a writer of its own."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if process.poll() is not None:
                self.fail("the run ended before it was seen writing the archive")
            with contextlib.suppress(FileNotFoundError):
                inode = str(os.stat(out).st_ino)
                with open("/proc/locks") as locks:
                    for line in locks:
                        # "1: FLOCK  ADVISORY  WRITE PID MAJOR:MINOR:INODE 0 EOF"
                        fields = line.split()
                        if (fields[1:2] == ["FLOCK"] and fields[4] == str(process.pid)
                                and fields[5].rsplit(":", 1)[-1] == inode):
                            return inode
            time.sleep(0.002)
        self.fail("the run was never seen writing the archive")

    def test_one_archive_has_one_writer_and_a_killed_runs_leftover_is_replaced(self):
        if not isinstance(BUILD, NativeBuild):
            self.skipTest("under Wine another run is played by a program holding the archive")
        # The first run's large log keeps it writing long enough to be caught at it.
        first = self.make_logs(["a.erl", "b.erl"])
        write(os.path.join(self.guard, "big.erl"), os.urandom(8 << 20))
        with open(os.path.join(self.guard, "big.erl"), "rb") as f:
            first["big.erl"] = f.read()
        other_install = os.path.join(self.root, "other")
        second = self.make_logs(["x.erl", "y.erl", "z.erl"],
                                os.path.join(other_install, GAME_SUBFOLDER))
        out = os.path.join(self.root, "shared.zip")
        in_use = f'kestro: {GAME_CODE}: cannot create "{out}": the file is in use by another ' \
                 'program (3012)\n'
        single = {"KESTRO_THREADS": "1"}

        def spawn(install):
            return BUILD.spawn([("game", GAME_CODE), ("basedir", install), ("out", out)],
                               self.work, environment=single)

        def second_while_the_first_writes():
            writer = spawn(self.install)
            inode = self.wait_until_writing(writer, out)
            os.kill(writer.pid, signal.SIGSTOP)
            try:
                self.assertExit(self.run_program(basedir=other_install, out=out), 3012)
                self.assertEqual(BUILD.last_stderr, in_use)
                self.assertEqual(str(os.stat(out).st_ino), inode, "the archive was replaced")
            finally:
                os.kill(writer.pid, signal.SIGCONT)
            # The run that wrote reports what the file holds.
            self.assertExit(BUILD.wait(writer), 0)
            self.assertEqual(BUILD.last_stderr,
                             f'kestro: {GAME_CODE}: wrote "{out}" with {len(first)} logs\n')
            zip_readers.check_archive(out, first, ordered=False)

        def second_after_the_first_was_killed():
            writer = spawn(self.install)
            self.wait_until_writing(writer, out)
            writer.kill()
            writer.communicate()
            self.assertTrue(os.path.exists(out))
            self.assertExit(self.run_program(basedir=other_install, out=out), 0)
            zip_readers.check_archive(out, second, ordered=False)

        def two_started_together():
            for _ in range(4):
                runs = [spawn(self.install), spawn(other_install)]
                results = []
                for run in runs:
                    results.append((BUILD.wait(run), BUILD.last_stderr))
                codes = [code for code, _ in results]
                self.assertIn(codes, ([0, 0], [0, 3012 & 0xFF], [3012 & 0xFF, 0]), results)
                for code, line in results:
                    if code != 0:
                        self.assertEqual(line, in_use)
                # Whole, and one run's logs, never a mix.
                names = sorted(self.archive_names(out))
                self.assertIn(names, (sorted(first), sorted(second)), results)
                if codes != [0, 0]:
                    self.assertEqual(names, sorted((first, second)[codes.index(0)]), results)
                zip_readers.check_archive(out, first if names == sorted(first) else second,
                                          ordered=False)

        cases = {"a second run while the first writes": second_while_the_first_writes,
                 "a run after the one before was killed": second_after_the_first_was_killed,
                 "two runs started together": two_started_together}
        for case, check in cases.items():
            with self.subTest(case=case):
                with contextlib.suppress(FileNotFoundError):
                    os.remove(out)
                check()

    def test_an_archive_held_open_is_neither_deleted_nor_replaced(self):
        if not isinstance(BUILD, WineBuild):
            self.skipTest("on Linux the writing run itself holds the archive")
        self.make_logs(["a.erl"])
        out = os.path.join(self.root, "held.zip")
        write(out, b"what the other program writes")
        with BUILD.held_open(out):
            code = self.run_program(basedir=BUILD.path(self.install), out=BUILD.path(out))
            self.assertExit(code, 3012)
            self.assertTrue(BUILD.last_stderr.startswith(
                f'kestro: {GAME_CODE}: cannot create "{BUILD.path(out)}": '), BUILD.last_stderr)
            self.assertTrue(BUILD.last_stderr.endswith(" (3012)\n"), BUILD.last_stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"what the other program writes")

    def test_a_link_planted_at_the_archives_name_is_never_written_through(self):
        if not isinstance(BUILD, NativeBuild):
            self.skipTest("links in a folder anyone writes to are the Linux case")
        files = self.make_logs(["a.erl", "b.erl"])
        out = os.path.join(self.root, "out.zip")
        victim = os.path.join(self.root, "victim")
        write(victim, b"someone else's file")
        planting = threading.Event()
        planting.set()

        def plant():
            # For a moment a link is planted again as soon as the name is free, as between a
            # run's deletion and its creation; then the name is left free for a moment.
            while planting.is_set():
                until = time.monotonic() + 0.002
                while time.monotonic() < until:
                    with contextlib.suppress(FileExistsError):
                        os.symlink(victim, out)
                with contextlib.suppress(FileNotFoundError):
                    if os.path.islink(out):
                        os.unlink(out)
                time.sleep(0.002)

        planter = threading.Thread(target=plant)
        planter.start()
        outcomes = {}
        try:
            # Bounded in time: as many runs as fit in a few seconds, at least a few.
            deadline = time.monotonic() + 4
            while time.monotonic() < deadline or sum(outcomes.values()) < 5:
                code = self.run_program(basedir=BUILD.path(self.install), out=out)
                if code == 0:
                    outcomes["written"] = outcomes.get("written", 0) + 1
                else:
                    self.assertExit(code, 3012)
                    self.assertEqual(BUILD.last_stderr,
                                     f'kestro: {GAME_CODE}: cannot create "{out}": the path names '
                                     'a symbolic link (3012)\n')
                    outcomes["refused"] = outcomes.get("refused", 0) + 1
        finally:
            planting.clear()
            planter.join()
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"someone else's file", outcomes)
        # Without the planter, the run writes its archive as usual.
        self.assertExit(self.run_program(basedir=BUILD.path(self.install), out=out), 0)
        zip_readers.check_archive(out, files)
        print(f"planted links: {outcomes}", file=sys.stderr)

    # --- several threads ----------------------------------------------------------------------

    def make_collection(self):
        """Logs of every kind a collection meets: many small ones, empty ones, a few beyond what
        one entry may hold back while it waits, and one that hardly compresses."""
        files = {}
        for i in range(48):
            size = 0 if i % 11 == 5 else (700 * 1024 + 97 * i if i % 16 == 3 else 200 + 613 * i)
            name = f"log{i:02d}.erl"
            files[name] = log_bytes(i + 7, size)
        files["noise.erl"] = bytes((i * i * 131 + i // 7) % 251 for i in range(90000))
        for name, data in files.items():
            write(os.path.join(self.guard, name), data)
        # Read access after the last write and within the day: reading the files moves neither
        # time, so every run records the same times.
        now = time.time()
        for name in files:
            os.utime(os.path.join(self.guard, name), (now, now - 3600))
        return files

    def run_threads(self, out, threads, **options):
        code = self.run_program(basedir=BUILD.path(self.install), out=BUILD.path(out),
                                environment={"KESTRO_THREADS": threads}, **options)
        with open(out, "rb") as f:
            return code, BUILD.last_stderr, f.read()

    def test_every_thread_count_writes_the_one_thread_archive_and_ends_the_same_way(self):
        files = self.make_collection()
        out = os.path.join(self.root, "threads.zip")
        order = self.first_run_order(out)
        self.assertEqual(sorted(order), sorted(files))
        failing = order[len(order) // 2]
        cases = {"all added": contextlib.nullcontext}
        if isinstance(BUILD, WineBuild):
            cases["a source held open"] = lambda: BUILD.held_open(
                os.path.join(self.guard, failing))
        else:
            def leads_nowhere():
                os.remove(os.path.join(self.guard, failing))
                os.symlink("nowhere", os.path.join(self.guard, failing))
                return contextlib.nullcontext()
            cases["a source that leads nowhere"] = leads_nowhere
        for case, make_fault in cases.items():
            with self.subTest(case=case), make_fault():
                serial = self.run_threads(out, "1")
                for threads in ("2", "3", "8"):
                    parallel = self.run_threads(out, threads)
                    self.assertEqual(parallel[0], serial[0], f"{threads} threads: exit code")
                    self.assertEqual(parallel[1], serial[1], f"{threads} threads: console line")
                    self.assertTrue(parallel[2] == serial[2], f"{threads} threads: archive bytes")
        self.assertExit(serial[0], 3004)
        self.assertIn(failing, serial[1])
        before = order[:order.index(failing)]
        zip_readers.check_archive(out, [(name, files[name]) for name in before])

    def test_a_thread_setting_that_is_no_count_is_told_and_the_run_goes_on(self):
        files = self.make_logs(["a.erl", "b.erl", "c.erl"])
        out = os.path.join(self.root, "told.zip")
        order = self.first_run_order(out)
        for setting in ("lots", "0", "65", "4 "):
            with self.subTest(setting=setting):
                code, lines, _ = self.run_threads(out, setting)
                self.assertExit(code, 0)
                notice, success = lines.splitlines()
                self.assertRegex(notice, f'^kestro: {GAME_CODE}: KESTRO_THREADS="{setting}" is '
                                 r"not a count of threads from 1 to 64; using \d+ threads?, "
                                 r"the machine's cores$")
                self.assertTrue(success.startswith(f"kestro: {GAME_CODE}: wrote "), success)
                zip_readers.check_archive(out, [(name, files[name]) for name in order])

    def test_a_pipe_named_like_a_log_is_refused_at_once_at_every_thread_count(self):
        # Opening a pipe for reading waits for a writer that never comes; a worker held there
        # would also keep a run whose earlier entry failed from ever ending. The run must refuse
        # it without waiting, the same way at every thread count. Under Wine a Linux pipe is a
        # file whose handle is not a disk file's.
        files = self.make_logs([f"log{i}.erl" for i in range(8)])
        out = os.path.join(self.root, "pipes.zip")
        order = self.first_run_order(out)
        self.assertEqual(sorted(order), sorted(files))
        pipe, failing = order[5], order[2]
        os.remove(os.path.join(self.guard, pipe))
        os.mkfifo(os.path.join(self.guard, pipe))

        def leads_nowhere():
            os.remove(os.path.join(self.guard, failing))
            os.symlink("nowhere", os.path.join(self.guard, failing))
            return contextlib.nullcontext()
        cases = {"a pipe": (pipe, "not an ordinary file", contextlib.nullcontext)}
        if isinstance(BUILD, WineBuild):
            cases["a pipe behind a source held open"] = (
                failing, None, lambda: BUILD.held_open(os.path.join(self.guard, failing)))
        else:
            cases["a pipe behind a source that leads nowhere"] = (
                failing, "No such file", leads_nowhere)
        for case, (named, reason, make_fault) in cases.items():
            with self.subTest(case=case), make_fault():
                for threads in ("1", "2", "8"):
                    code, line, _ = self.run_threads(out, threads)
                    self.assertExit(code, 3004)
                    self.assertIn('cannot read "', line, f"{threads} threads")
                    self.assertIn(named, line, f"{threads} threads")
                    if reason:
                        self.assertIn(reason, line, f"{threads} threads")
                    zip_readers.check_archive(
                        out, [(name, files[name]) for name in order[:order.index(named)]])

    def test_a_write_failure_ends_every_thread_count_as_one_thread(self):
        if not isinstance(BUILD, NativeBuild):
            self.skipTest("a file size limit would also bind the Wine server")
        self.make_collection()
        out = os.path.join(self.root, "threads-full.zip")
        self.first_run_order(out)
        whole = os.path.getsize(out)
        for limit in (whole // 7, whole // 2, whole - 10):
            with self.subTest(limit=limit):
                serial = self.run_threads(out, "1", file_size_limit=limit)
                self.assertExit(serial[0], 3006)
                for threads in ("2", "8"):
                    parallel = self.run_threads(out, threads, file_size_limit=limit)
                    self.assertEqual(parallel[0], serial[0], f"{threads} threads: exit code")
                    self.assertEqual(parallel[1], serial[1], f"{threads} threads: console line")
                    self.assertTrue(parallel[2] == serial[2], f"{threads} threads: archive bytes")


if __name__ == "__main__":
    unittest.main(argv=parse_arguments())
