"""Running the Windows programs of the build under Wine, as the tests do."""
import os
import subprocess
import time

# The first start of a new Wine prefix takes a while; later starts take about a second.
TIMEOUT = 300


def windows_path(path):
    """A Linux path as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def headless_environment():
    """The test's environment without a display, not even the test run's (wine-run.sh gives it to
    every other program): nothing started from it can open a window."""
    env = dict(os.environ, KESTRO_HEADLESS="1")
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    return env


def run(*args, cwd=None, environment=None):
    """Runs a Windows program through the build's Wine wrapper, in `cwd` and with `environment`
    added to the test's; returns the CompletedProcess."""
    return subprocess.run([os.environ["KESTRO_WINE"], *args], capture_output=True, cwd=cwd,
                          env=dict(headless_environment(), **(environment or {})),
                          timeout=TIMEOUT)


def launch(launcher, *args):
    """Runs a program through the launcher; returns (full exit code, its output before it).
    The launcher always prints the code; when Wine ended it before it printed or said anything
    (the loader now and then dies at start-up on a busy machine), it is run once more, and the
    retry is written where scripts/test.sh lists them, as wine-run.sh does for test programs."""
    done = run(launcher, *args)
    if done.returncode != 0 and not done.stdout and not done.stderr:
        with open(os.environ["KESTRO_WINEPREFIX"] + ".retries", "a") as retries:
            retries.write("%s: the launcher of %s exited with %d before printing anything; run "
                          "again\n" % (time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()),
                                       " ".join(args), done.returncode))
        done = run(launcher, *args)
    if done.returncode != 0:
        raise AssertionError(f"the launcher failed ({done.returncode}): {done.stderr!r}")
    lines = done.stdout.decode("utf-8").splitlines()
    return int(lines[-1]), "".join(line + "\n" for line in lines[:-1])
