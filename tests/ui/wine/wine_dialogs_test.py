#!/usr/bin/env python3
"""The real collector dialogs of kestro.exe under Wine and Xvfb, driven from outside.

Usage: wine_dialogs_test.py <kestro.exe> <dialog_driver.exe> <wine_registry.exe> <support mailbox>

The test runs in the build's Wine prefix and on the test run's display, both made by the fixture
wine_server (cmake/wine-server.sh), whose desktop is on that display. It empties the prefix's
Desktop folder, puts the games' keys into the registry with wine_registry.exe (the program's own
calls, so they land where kestro.exe of the same build reads), and runs dialog_driver.exe once
with LANG=ko_KR.UTF-8 (the Korean dialog, template 102) and once with an English locale (template
129). The driver clicks and reads the dialog; this script judges what it saw, reads the archive on
the Desktop back with the independent readers, and leaves a screenshot of each dialog after its
collection in tests/ui/screenshots/ of the build. A third run of the driver closes the Korean
dialog while it collects a large log, and judges what the dialog answered meanwhile.
"""
import os
import random
import shutil
import string
import subprocess
import sys
import time
import unittest

SOURCE = os.environ["KESTRO_SOURCE_DIR"]
BINARY = os.environ["KESTRO_BINARY_DIR"]
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
import zip_readers  # noqa: E402

WINE = os.environ["KESTRO_WINE"]
WORK = os.path.join(BINARY, "tests", "ui", "wine-dialogs")
PREFIX = os.environ["KESTRO_WINEPREFIX"]
SCREENSHOTS = os.path.join(BINARY, "tests", "ui", "screenshots")
TIMEOUT = 300
MANY_FILES = 1500
# Seconds of compression, so that the dialog is closed long before the run's end.
LARGE_LOG_MIB = 100

KOREAN_HINT = ("바탕화면에 저장된 게임가드 ERL 파일을 수집 하신 후 저장된 파일을 1:1 문의를 통해 "
               "등록 부탁드립니다. ")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def write_large_log(path, mib):
    """A log of `mib` MiB that reads like one: numbered lines of words, 1 MiB of them repeated
    with the block's number in front, far enough apart that the compressor finds no shortcut."""
    rng = random.Random(20261214)
    words = ["".join(rng.choice(string.ascii_lowercase) for _ in range(rng.randint(2, 9)))
             for _ in range(4000)]
    block = bytearray()
    while len(block) < 1 << 20:
        line = " ".join(rng.choice(words) for _ in range(rng.randint(4, 14)))
        block += f"[{rng.randint(0, 99999):05d}] {line}\r\n".encode()
    del block[1 << 20:]
    with open(path, "wb") as f:
        for i in range(mib):
            f.write(b"%08d" % i + block[8:])


class WineDialogsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        display_file = PREFIX + ".display"
        if not os.path.exists(display_file):
            raise AssertionError(f"no display in {display_file}: run this test through ctest, "
                                 "whose fixture test_run starts the display and the server")
        with open(display_file) as f:
            cls.display = f.read().strip()
        cls.env = dict(os.environ)
        cls.desktop = cls.own_desktop()
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        os.makedirs(SCREENSHOTS, exist_ok=True)

    @classmethod
    def own_desktop(cls):
        """The user's Desktop folder (the fixture made it a folder of the prefix's own), emptied
        so that an archive of an earlier run cannot pass for a new one."""
        users = os.path.join(PREFIX, "drive_c", "users")
        for user in os.listdir(users):
            desktop = os.path.join(users, user, "Desktop")
            if user == "Public" or not os.path.lexists(desktop):
                continue
            if os.path.islink(desktop):
                raise AssertionError(f"{desktop} still links out of the prefix")
            shutil.rmtree(desktop)
            os.makedirs(desktop)
            return desktop
        raise AssertionError(f"no user Desktop in {users}")

    def registry(self, *args):
        done = subprocess.run([WINE, REGISTRY, *args], env=self.env, capture_output=True,
                              timeout=TIMEOUT)
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))

    def set_base_dirs(self, values, deleted=()):
        for key in deleted:
            self.registry("delete", key)
        for key, folder in values.items():
            self.registry("delete", key)
            self.registry("set", key, "BaseDir", "sz", windows_path(folder))

    def make_files(self, folder, files):
        os.makedirs(folder, exist_ok=True)
        for name, content in files.items():
            if content is None:
                os.makedirs(os.path.join(folder, name), exist_ok=True)
            else:
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(content)

    def drive(self, scenario, lang):
        """Runs the driver, takes the screenshot when it asks, returns its lines by name."""
        handshake = os.path.join(WORK, "handshake-" + scenario)
        os.makedirs(handshake)
        env = dict(self.env, LANG=lang, LC_ALL=lang)
        driver = subprocess.Popen([WINE, DRIVER, windows_path(KESTRO), windows_path(handshake),
                                   scenario], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)
        deadline = time.time() + TIMEOUT
        while not os.path.exists(os.path.join(handshake, "ready")):
            if driver.poll() is not None or time.time() > deadline:
                break
            time.sleep(0.2)
        if os.path.exists(os.path.join(handshake, "ready")):
            time.sleep(1)  # let the dialog repaint after the last click
            shot = os.path.join(SCREENSHOTS, f"dialog-{scenario}.png")
            subprocess.run(["import", "-display", self.display, "-window", "root", shot],
                           timeout=120, check=False)
            open(os.path.join(handshake, "go"), "w").close()
        out, err = driver.communicate(timeout=TIMEOUT)
        self.assertEqual(driver.returncode, 0, err.decode(errors="replace"))
        seen = {}
        for line in out.decode("utf-8").replace("\r", "").splitlines():
            name, _, value = line.partition("\t")
            seen.setdefault(name, []).append(value)
        self.assertNotIn("error", seen)
        return seen

    def check_controls(self, seen, template, count, appwindow):
        self.assertEqual(seen["template"], [str(template)])
        self.assertEqual(seen["caption"], ["Kestro"])
        self.assertEqual(seen["appwindow"], [appwindow])
        self.assertEqual(seen["minimizebox"], ["no"])
        bad = [c for c in seen["control"] if not c.endswith(" ok")]
        self.assertEqual(bad, [], "live controls differ from the template:\n" + "\n".join(bad))
        self.assertEqual(seen["controls"], [f"{count} of {count}"])
        self.assertEqual(seen["hint.readonly"], ["yes"])
        self.assertEqual(seen["initial.count"], ["0"])
        self.assertEqual(seen["exit"] != ["still running"], True)

    def check_collection(self, seen, lines, folder, archive_name, saved_format):
        """The collection's log, the numbering and the archive read back; the dialog answered
        while the run went on, and gave the commands back at its end."""
        self.assertEqual(seen["collect.run.ended"], ["yes"])
        self.assertEqual(seen["collect.run.unanswered"], ["0"])
        self.assertEqual(seen["collect.end.open"], ["enabled"])
        log = seen["collect.line"]
        self.assertEqual(seen["collect.count"], [str(len(log))])
        pattern = windows_path(folder) + "\\*.erl"
        self.assertEqual(log[0], lines["path"] % pattern)
        self.assertEqual(log[1], lines["start"])
        numbered = log[2:-2]
        names = [line.split(": ", 1)[1] for line in numbered]
        self.assertEqual(numbered, [f"  {i}: {name}" for i, name in enumerate(names)])
        files = {name for name in os.listdir(folder)
                 if name.endswith(".erl") and os.path.isfile(os.path.join(folder, name))}
        self.assertEqual(sorted(names), sorted(files))
        self.assertEqual(log[-2], lines["end"])
        desktop = seen["desktop"][0]
        self.assertEqual(log[-1], saved_format % (desktop + "\\" + archive_name))
        archive = os.path.join(self.desktop, archive_name)
        expected = []
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                expected.append((name, f.read()))
        zip_readers.check_archive(archive, expected)

    def test_korean_dialog(self):
        install = os.path.join(WORK, "games", "m1")
        folder = os.path.join(install, "bin64", "GameGuard")
        self.make_files(folder, {"a.erl": b"first log\r\n" * 50, "x.erl": None,
                                 "게임.erl": "한국어 로그\r\n".encode("utf-8") * 20,
                                 "b.erl": bytes(range(256)) * 8, "notes.txt": b"not collected"})
        self.set_base_dirs({"Software\\WOW6432Node\\dunmel\\M1RMST_KOR": install},
                             deleted=["Software\\WOW6432Node\\dunmel\\TKT"])
        seen = self.drive("korean", "ko_KR.UTF-8")
        self.check_controls(seen, 102, 20, "yes")
        self.assertEqual(seen["hint"], [KOREAN_HINT])
        self.assertEqual((seen["start.checked"], seen["start.disabled"]), (["1006 1018"], [""]))
        self.assertEqual((seen["m2m.checked"], seen["m2m.disabled"]), (["1017 1019"], [""]))
        self.assertEqual((seen["morwyn2.checked"], seen["morwyn2.disabled"]),
                         (["1007 1018"], ["1019"]))
        self.assertEqual(seen["open.line"], [
            "Not found: HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\dunmel\\TKT\\BaseDir",
            "선택하신 게임의 폴더를 찾지 못하였습니다."])
        self.assertEqual((seen["collected.checked"], seen["collected.disabled"]),
                         (["1006 1019"], [""]))
        self.check_collection(seen, {"path": "ERL경로 -> %s", "start": "수집 시작",
                                     "end": "수집 종료"},
                              folder, "MorwynRemaster_x64_erl.zip", "%s 에 저장되었습니다.")

    def test_english_dialog(self):
        install = os.path.join(WORK, "games", "tw")
        folder = os.path.join(install, "bin", "GameGuard")
        # Enough files that the run outlasts the click by far: the dialog is seen mid-run.
        files = {"npgl.erl": b"Taiwan log\r\n" * 30, "npsc.erl": b"x" * 5000}
        for i in range(MANY_FILES):
            text = (f"line {i}\r\n" * (i % 97 + 1)).encode()
            files[f"npgm{i:04}.erl"] = text + bytes(range(256))
        self.make_files(folder, files)
        self.set_base_dirs({"Software\\Tesquall\\TWEMF22": install})
        seen = self.drive("english", "en_US.UTF-8")
        self.check_controls(seen, 129, 6, "no")
        self.assertEqual(seen["hint"],
                         ["By collecting the GameGuard ERL Files, please sent to " + MAILBOX])
        self.assertEqual(seen["start.checked"], ["1010"])
        self.assertEqual((seen["collected.checked"], seen["collected.disabled"]), (["1010"], [""]))
        self.check_collection(seen, {"path": "ERL -> %s", "start": "Start collection...",
                                     "end": "End collection."},
                              folder, "EMF_TW_erl.zip", "%s saved.")
        # The click came back while the run went on, with the commands disabled, and meanwhile
        # the dialog answered with a log that was growing: part of the lines, not all at the end.
        self.assertEqual(seen["collect.click.collect"], ["disabled"])
        self.assertEqual(seen["collect.click.open"], ["disabled"])
        self.assertGreater(int(seen["collect.run.answered"][0]), 0)
        counts = [int(c) for c in seen["collect.run.counts"][0].split()]
        final = len(seen["collect.line"])
        self.assertTrue(any(0 < c < final for c in counts), f"counts {counts} of {final}")

    def test_closing_during_a_long_run(self):
        """Esc, the close box and Enter during a collection: the dialog takes them and goes on
        answering while the run goes on, then ends once the run has ended, its archive whole."""
        install = os.path.join(WORK, "games", "m1-closing")
        folder = os.path.join(install, "bin32", "GameGuard")
        files = {"first.erl": b"first log\r\n" * 40, "last.erl": b"last log\r\n" * 30}
        self.make_files(folder, files)
        large = os.path.join(folder, "large.erl")
        self.addCleanup(os.remove, large)
        write_large_log(large, LARGE_LOG_MIB)
        self.set_base_dirs({"Software\\WOW6432Node\\dunmel\\M1RMST_KOR": install})
        archive = os.path.join(self.desktop, "MorwynRemaster_x86_erl.zip")
        self.addCleanup(lambda: os.path.exists(archive) and os.remove(archive))
        seen = self.drive("closing", "ko_KR.UTF-8")

        # The path and start lines, each file's line, the end and saved lines.
        whole_log = 2 + len(files) + 1 + 2
        self.assertGreaterEqual(int(seen["closing.started"][0]), 2, "the run did not start")
        self.assertEqual(seen["closing.request"], ["answered"])
        self.assertEqual(seen["closing.null"], ["answered"], "no answer after Esc")
        # Answered while the run still went on: the dialog had not taken its end yet, and a
        # dialog that waited for the run would answer, if at all, only with the whole log.
        count = seen["closing.count"][0]
        self.assertNotEqual(count, "unanswered", "no answer after Esc")
        self.assertLess(int(count), whole_log, "the answer came only after the run")
        self.assertEqual(seen["closing.collect"], ["disabled"])
        self.assertEqual(seen["closing.again"], ["answered"])
        self.assertNotEqual(seen["closing.again.count"], ["unanswered"])
        self.assertEqual(seen["closing.ended"], ["yes"], "the dialog stayed after the run")
        self.assertEqual(seen["exit"], ["0"])
        expected = dict(files)
        with open(large, "rb") as f:
            expected["large.erl"] = f.read()
        zip_readers.check_archive(archive, expected, ordered=False)


if __name__ == "__main__":
    KESTRO, DRIVER, REGISTRY, MAILBOX = sys.argv[1:5]
    sys.argv[1:5] = []
    unittest.main()
