"""kestro.exe under Wine: a help request prints the usage text where there is somewhere to print
it, opens no window (it runs with no display at all) and ends with 0.

    kestro_exe_test.py <kestro.exe> <launcher.exe>
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_support  # noqa: E402

GAMES = [
    ("M1_KOR", "Morwyn1 KOR Live"), ("M1_KOR_TEST", "Morwyn1 KOR Test"),
    ("M2_KOR", "Morwyn2 KOR Live"), ("M2_KOR_TEST", "Morwyn2 KOR Test"),
    ("VEXA_KOR", "VEXA KOR Live"), ("VEXA_KOR_TEST", "VEXA KOR Test"),
    ("EMF_KOR", "Ember&Fall KOR Live"), ("EMF_KOR_TEST", "Ember&Fall KOR Test"),
    ("EMF_TWN", "Ember&Fall TWN"), ("EMF_USA", "Ember&Fall USA"),
    ("TEMPORA", "Tempora KOR"), ("TKT", "TKT"),
]


def usage_text(program):
    lines = ["GameGuard ERL Collector", f"\tUsage: {program} [Game Code]"]
    lines += [f"\t\t{code} : {text}" for code, text in GAMES]
    return "\n".join(lines) + "\n\n"


class HelpRequest(unittest.TestCase):
    kestro = None
    launcher = None

    def test_help_prints_the_usage_text_and_exits_0(self):
        for switch in ("-h", "/?", "H", "-game:TKT -h"):
            with self.subTest(switch=switch):
                done = wine_support.run(self.kestro, *switch.split())
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout.decode("utf-8"),
                                 usage_text(os.path.basename(self.kestro)))

    def test_help_exit_code_is_0_in_full(self):
        code, output = wine_support.launch(self.launcher, wine_support.windows_path(self.kestro),
                                           "-h")
        self.assertEqual(code, 0)
        self.assertEqual(output, usage_text(os.path.basename(self.kestro)))


if __name__ == "__main__":
    HelpRequest.kestro, HelpRequest.launcher = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
