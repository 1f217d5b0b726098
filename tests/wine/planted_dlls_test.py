"""kestro.exe started from a folder where DLLs were planted under the names of the system DLLs it
loads (a player's downloads folder): none of them runs, and every DLL the program loads comes from
Windows' own folders. A program that imports the shell's path helpers the usual way, started from
the same folder, does run a plant, so the plants are real.

    planted_dlls_test.py <kestro.exe> <planted.dll> <unprotected_import.exe> <scratch folder>
"""
import os
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_support  # noqa: E402

MARK = ".planted-dll-ran"
# Wine's loader: 'Loaded L"C:\\windows\\system32\\shcore.dll" at 00000002BDE30000: builtin'.
LOADED = re.compile(r'Loaded L"(?P<path>[^"]+)" at [0-9A-Fa-f]+: (?P<kind>\w+)')
# Loaded in every process before a program's own code runs; a plant of these would stop Wine
# itself, not test the program.
WINE_ITSELF = {"ntdll.dll", "kernel32.dll", "kernelbase.dll"}
# Loaded late or not at all in a console run, and planted all the same: the shell's helpers and
# the theme engine are the usual targets.
USUAL_TARGETS = {"shcore.dll", "shlwapi.dll", "shell32.dll", "uxtheme.dll", "dwmapi.dll",
                 "version.dll", "propsys.dll", "cryptbase.dll", "userenv.dll", "profapi.dll"}


def loaded_modules(trace):
    """[(windows path, 'native' or 'builtin')] for every module the trace shows loaded."""
    return [(m.group("path").replace("\\\\", "\\"), m.group("kind"))
            for m in LOADED.finditer(trace)]


class PlantedDlls(unittest.TestCase):
    kestro = planted = unprotected = scratch = None

    def setUp(self):
        self.folder = os.path.join(self.scratch, self.id().rsplit(".", 1)[-1])
        shutil.rmtree(self.folder, ignore_errors=True)
        logs = os.path.join(self.folder, "Client.Win32", "GameGuard")
        os.makedirs(logs)
        with open(os.path.join(logs, "a.erl"), "w") as f:
            f.write("an error\n")
        self.program = os.path.join(self.folder, "kestro.exe")
        shutil.copy(self.kestro, self.program)

    def run_traced(self, program, *arguments):
        """Runs a program from the folder under Wine's load trace; returns (exit code, trace).
        On a busy machine Wine's loader now and then dies before it has loaded the program at
        all; such a run, whose trace never names the program, is run once more."""
        for attempt in (1, 2):
            done = wine_support.run(program, *arguments, cwd=self.folder,
                                    environment={"KESTRO_WINEDEBUG": "+loaddll"})
            trace = done.stderr.decode("utf-8", "replace")
            name = os.path.basename(program).lower()
            if any(path.lower().endswith("\\" + name) for path, _ in loaded_modules(trace)):
                break
            print(f"Wine ended {name} before loading it (exit {done.returncode}); "
                  f"attempt {attempt} of 2")
        return done.returncode, trace

    def collect(self):
        """A console run from the folder on itself: an empty basedir is the current folder, and
        the archive goes there too."""
        return self.run_traced(self.program, "-game:TKT", "-basedir:")

    def plant(self, names):
        for name in names:
            shutil.copy(self.planted, os.path.join(self.folder, name))

    def marks(self):
        return sorted(name[:-len(MARK)] for name in os.listdir(self.folder) if name.endswith(MARK))

    def from_program_folder(self, modules):
        folder = wine_support.windows_path(self.folder).lower() + "\\"
        return [(path, kind) for path, kind in modules if path.lower().startswith(folder)]

    def names_loaded_by_a_clean_run(self):
        code, trace = self.collect()
        self.assertEqual(code, 0, trace)
        names = {os.path.basename(path.replace("\\", "/")).lower()
                 for path, _ in loaded_modules(trace)}
        names.discard("kestro.exe")
        return names - WINE_ITSELF

    def test_no_planted_dll_runs_and_nothing_loads_from_the_program_folder(self):
        names = self.names_loaded_by_a_clean_run() | USUAL_TARGETS
        self.plant(names)
        code, trace = self.collect()
        modules = loaded_modules(trace)
        print(f"planted: {' '.join(sorted(names))}")
        print("loaded by kestro.exe with the plants beside it:")
        for path, kind in modules:
            print(f"    {path}: {kind}")
        self.assertEqual(code, 0, trace)
        self.assertTrue(os.path.isfile(os.path.join(self.folder, "TKT_erl.zip")))
        self.assertEqual(self.marks(), [], "planted DLLs ran")
        # Wine names a few of its own built-in DLLs by the program's folder when it finds a file of
        # that name there, but loads its own code; no code from the folder may be loaded.
        native = [(path, kind) for path, kind in self.from_program_folder(modules)
                  if kind != "builtin" and not path.lower().endswith("\\kestro.exe")]
        self.assertEqual(native, [], "code loaded from the program's folder")

    def test_plants_run_in_a_program_without_that_care(self):
        self.plant(USUAL_TARGETS)
        shutil.copy(self.unprotected, os.path.join(self.folder, "unprotected.exe"))
        code, trace = self.run_traced(os.path.join(self.folder, "unprotected.exe"))
        self.assertNotEqual(self.marks(), [],
                            "no plant ran even here, so the other test shows nothing:\n" + trace)


if __name__ == "__main__":
    PlantedDlls.kestro, PlantedDlls.planted, PlantedDlls.unprotected, PlantedDlls.scratch = \
        sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
