"""Runs the real program as a console run on either build, and gives it a registry to read.

NativeBuild: the Linux program, with a registry export file of the test's own (KESTRO_REGISTRY).
A Linux process reports only the low 8 bits of its exit code, which still tell every code of the
console run apart.

WineBuild: the Windows program under Wine, with the keys written into the prefix's registry by
our wine_registry helper (the program's own registry calls, built for the same architecture, so
the key lands where the program reads it), and the full 32-bit exit code read through our
launcher.
"""

import contextlib
import os
import subprocess
import time

GAME_KEY = r"Software\WOW6432Node\Orlenfar\EmF"  # EMF_USA: no dialog uses this key
GAME_CODE = "EMF_USA"
GAME_SUBFOLDER = os.path.join("bin", "GameGuard")

RUN_TIMEOUT = 300


def quoted_option(name, value):
    """An option as a user types it: the value quoted when it holds a switch character."""
    if value == "" or not any(c in value for c in " -/"):
        return f"-{name}:{value}"
    return f'-{name}:"{value}"'


class NativeBuild:
    name = "posix"

    def __init__(self, program, scratch):
        self.program = program
        self.registry_file = os.path.join(scratch, "registry.reg")

    def path(self, path):
        return os.path.abspath(path)

    def expected_code(self, code):
        return code & 0xFF

    def run(self, options, cwd, file_size_limit=None, environment=None):
        """Runs the program with options given as (name, value) pairs and `environment` added to
        this process's; returns its exit code."""
        return self.wait(self.spawn(options, cwd, file_size_limit, environment))

    def spawn(self, options, cwd, file_size_limit=None, environment=None):
        """Starts a run as `run` does and returns the process without waiting for it."""
        arguments = [self.program] + [f"-{name}:{value}" for name, value in options]
        env = dict(os.environ, KESTRO_REGISTRY=self.registry_file, **(environment or {}))
        return subprocess.Popen(arguments, cwd=cwd, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=_limit_files(file_size_limit))

    def wait(self, process):
        """The exit code of a run `spawn` started; its standard error goes to last_stderr."""
        _, stderr = process.communicate(timeout=RUN_TIMEOUT)
        self.last_stderr = stderr.decode("utf-8", "replace")
        if process.returncode < 0:
            raise AssertionError(f"the program died of signal {-process.returncode}: "
                                 f"{self.last_stderr}")
        if b"ERROR: AddressSanitizer" in stderr or b"runtime error" in stderr:
            raise AssertionError(self.last_stderr)
        return process.returncode

    # The registry: one export file, rewritten whole for each case.
    def reset_registry(self):
        with contextlib.suppress(FileNotFoundError):
            os.remove(self.registry_file)

    def set_base_dir(self, folder):
        self._write_key(f'"BaseDir"="{_reg_escape(self.path(folder))}"')

    def set_base_dir_dword(self):
        self._write_key('"BaseDir"=dword:00000001')

    def set_key_without_base_dir(self):
        self._write_key('"Other"="x"')

    def key_exists(self):
        if not os.path.exists(self.registry_file):
            return False
        with open(self.registry_file, encoding="utf-8-sig") as f:
            return f"[HKEY_LOCAL_MACHINE\\{GAME_KEY}]".lower() in f.read().lower()

    def registry_touched(self):
        return os.path.exists(self.registry_file)

    def _write_key(self, value_line):
        with open(self.registry_file, "w", encoding="utf-8", newline="\r\n") as f:
            f.write("Windows Registry Editor Version 5.00\n\n"
                    f"[HKEY_LOCAL_MACHINE\\{GAME_KEY}]\n{value_line}\n")

    def start(self):
        pass

    def stop(self):
        pass

    @contextlib.contextmanager
    def held_open(self, path, shared=False):
        raise NotImplementedError("only Windows refuses to share an open file")


def _limit_files(limit):
    if limit is None:
        return None

    def apply():
        import resource
        import signal
        # A write past the limit then fails with an error instead of killing the program.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    return apply


def _reg_escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


class WineBuild:
    name = "win32"

    def __init__(self, program, launcher, hold_open, registry, scratch):
        self.program = program
        self.launcher = launcher
        self.hold_open = hold_open
        self.registry = registry
        self.wine = os.environ["KESTRO_WINE"]
        # Korean file names reach Windows intact only under a Korean locale that exists.
        self.env = dict(os.environ, LANG="ko_KR.UTF-8", LC_ALL="ko_KR.UTF-8")

    # The fixture test_run keeps one server (and its services) up for the whole run.
    def start(self):
        pass

    def stop(self):
        pass

    def path(self, path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def expected_code(self, code):
        return code

    def run(self, options, cwd, file_size_limit=None, environment=None):
        if file_size_limit is not None:
            raise NotImplementedError("a file size limit would also bind the Wine server")
        line = f'"{self.path(self.program)}" ' + " ".join(
            quoted_option(name, value) for name, value in options)
        # Wine hands its own environment on to the Windows program.
        env = dict(self.env, KESTRO_COMMAND_LINE=line, **(environment or {}))
        result = subprocess.run([self.wine, self.path(self.launcher)], cwd=cwd, env=env,
                                capture_output=True, timeout=RUN_TIMEOUT)
        # The launcher hands its own standard handles to the program.
        self.last_stderr = result.stderr.decode("utf-8", "replace")
        out = result.stdout.decode("utf-8", "replace")
        lines = out.splitlines()
        if result.returncode == 0 and lines and lines[-1].strip().isdigit():
            return int(lines[-1])
        raise AssertionError(f"the launcher reported no exit code (exit {result.returncode}):\n"
                             f"{out}\n{result.stderr.decode('utf-8', 'replace')}")

    def _registry(self, *arguments):
        """Runs the registry helper; any failure of a step fails the test."""
        result = subprocess.run([self.wine, self.registry] + list(arguments), env=self.env,
                                capture_output=True, timeout=RUN_TIMEOUT)
        if result.returncode != 0:
            raise AssertionError(f"wine_registry {' '.join(arguments)} failed "
                                 f"(exit {result.returncode}): "
                                 + result.stderr.decode("utf-8", "replace"))
        return result.stdout.decode("utf-8", "replace").strip()

    def reset_registry(self):
        self._registry("delete", GAME_KEY)

    def set_base_dir(self, folder):
        self.reset_registry()
        self._registry("set", GAME_KEY, "BaseDir", "sz", self.path(folder))

    def set_base_dir_dword(self):
        self.reset_registry()
        self._registry("set", GAME_KEY, "BaseDir", "dword", "1")

    def set_key_without_base_dir(self):
        self.reset_registry()
        self._registry("set", GAME_KEY, "Other", "sz", "x")

    def key_exists(self):
        answer = self._registry("exists", GAME_KEY)
        if answer not in ("yes", "no"):
            raise AssertionError(f"wine_registry exists answered {answer!r}")
        return answer == "yes"

    def registry_touched(self):
        return self.key_exists()

    @contextlib.contextmanager
    def held_open(self, path, shared=False):
        """Holds `path` open without sharing, or `shared` for reading and writing as a logger
        does, after appending a line to it."""
        marker = path + ".held"
        share = ["--share"] if shared else []
        holder = subprocess.Popen([self.wine, self.path(self.hold_open)] + share +
                                  [self.path(path), self.path(marker)],
                                  env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + RUN_TIMEOUT
            while not os.path.exists(marker):
                if holder.poll() is not None or time.monotonic() > deadline:
                    raise AssertionError(f"hold_open did not hold {path}: "
                                         f"{holder.stderr.read().decode('utf-8', 'replace')}")
                time.sleep(0.05)
            os.remove(marker)
            yield
        finally:
            holder.stdin.close()
            holder.wait(timeout=RUN_TIMEOUT)
            holder.stderr.close()
