"""The release's signing step on the built kestro.exe, with a throw-away self-signed certificate:
the signature verifies, the password shows nowhere, a wrong password fails without signing, and
the signed program still runs under Wine and keeps its hardening.

    signing_test.py <kestro.exe> <launcher.exe> <scratch folder>
"""
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import wine_support  # noqa: E402
from pe_image import PeImage  # noqa: E402

PASSWORD = "throw-away pass 7!"
SIGN_EXE = os.path.join(os.environ["KESTRO_SOURCE_DIR"], "scripts", "sign-exe.sh")


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)


class SignedRelease(unittest.TestCase):
    kestro = launcher = scratch = None

    @classmethod
    def setUpClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)
        os.makedirs(cls.scratch)
        cls.key = os.path.join(cls.scratch, "key.pem")
        cls.certificate = os.path.join(cls.scratch, "certificate.pem")
        cls.pfx = os.path.join(cls.scratch, "certificate.pfx")
        made = run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                   "-keyout", cls.key, "-out", cls.certificate, "-subj", "/CN=Kestro test signer",
                   "-addext", "extendedKeyUsage=codeSigning")
        assert made.returncode == 0, made.stderr
        exported = run("openssl", "pkcs12", "-export", "-inkey", cls.key, "-in", cls.certificate,
                       "-out", cls.pfx, "-passout", "pass:" + PASSWORD)
        assert exported.returncode == 0, exported.stderr

    def sign(self, name, password):
        program = os.path.join(self.scratch, name)
        shutil.copy(self.kestro, program)
        env = dict(os.environ, KESTRO_SIGN_PFX=self.pfx, KESTRO_SIGN_PASSWORD=password)
        env.pop("KESTRO_SIGN_TIMESTAMP_URL", None)
        return program, run("bash", SIGN_EXE, program, env=env)

    def test_signed_program_verifies_and_runs(self):
        program, done = self.sign("signed.exe", PASSWORD)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertNotIn(PASSWORD, done.stdout + done.stderr)
        verified = run("osslsigncode", "verify", "-in", program, "-CAfile", self.certificate)
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)
        self.assertIn("Signature verification: ok", verified.stdout)

        unsigned, signed = PeImage(self.kestro), PeImage(program)
        self.assertEqual(signed.dll_characteristics, unsigned.dll_characteristics)
        self.assertEqual(signed.time_stamp, 0)
        code, output = wine_support.launch(self.launcher, wine_support.windows_path(program), "-h")
        self.assertEqual(code, 0)
        self.assertTrue(output.startswith("GameGuard ERL Collector\n"), output)

    def test_wrong_password_fails_and_leaves_the_program_unsigned(self):
        program, done = self.sign("wrong.exe", "not the password")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn('cannot sign "', done.stderr)
        self.assertNotIn("not the password", done.stdout + done.stderr)
        with open(program, "rb") as a, open(self.kestro, "rb") as b:
            self.assertEqual(a.read(), b.read(), "a failed signing changed the program")


if __name__ == "__main__":
    SignedRelease.kestro, SignedRelease.launcher, SignedRelease.scratch = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
