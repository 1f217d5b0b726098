"""kestro.exe as a Windows program: the right architecture, the GUI subsystem, no runtime DLLs
beside it, and the manifest, version and icon resources it needs.

    pe_resources_test.py <kestro.exe> <i386|amd64>
"""
import os
import struct
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from pe_image import PeImage  # noqa: E402

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
MACHINES = {"i386": (0x14C, 0x10B), "amd64": (0x8664, 0x20B)}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"


class KestroExe(unittest.TestCase):
    image = None
    architecture = None

    @classmethod
    def setUpClass(cls):
        cls.resources = cls.image.resources()

    def test_architecture(self):
        machine, magic = MACHINES[self.architecture]
        self.assertEqual(hex(self.image.machine), hex(machine))
        self.assertEqual(hex(self.image.magic), hex(magic))

    def test_gui_subsystem(self):
        self.assertEqual(self.image.subsystem, 2, "IMAGE_SUBSYSTEM_WINDOWS_GUI")

    def test_runtime_is_linked_in(self):
        dlls = [name.lower() for name in self.image.imported_dlls()]
        self.assertIn("kernel32.dll", dlls)
        for runtime in ("libstdc++-6.dll", "libgcc_s_dw2-1.dll", "libgcc_s_seh-1.dll",
                        "libwinpthread-1.dll"):
            self.assertNotIn(runtime, dlls)

    def test_manifest(self):
        manifest = self.resources.get((RT_MANIFEST, 1))
        self.assertIsNotNone(manifest, "no manifest resource 1")
        root = ET.fromstring(manifest)
        level = root.find(f"{ASM_V3}trustInfo/{ASM_V3}security/{ASM_V3}requestedPrivileges/"
                          f"{ASM_V3}requestedExecutionLevel")
        self.assertIsNotNone(level)
        self.assertEqual(level.get("level"), "requireAdministrator")
        self.assertEqual(level.get("uiAccess"), "false")
        controls = [identity for identity in root.iter(f"{ASM_V1}assemblyIdentity")
                    if identity.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual([c.get("version") for c in controls], ["6.0.0.0"])
        own = root.find(f"{ASM_V1}assemblyIdentity")
        self.assertEqual(own.get("processorArchitecture"),
                         {"i386": "x86", "amd64": "amd64"}[self.architecture])
        dpi = [e.text for e in root.iter() if e.tag.endswith("}dpiAware")]
        self.assertEqual(dpi, ["true"])

    def test_version(self):
        version = self.resources.get((RT_VERSION, 1))
        self.assertIsNotNone(version, "no version resource 1")
        at = version.find(struct.pack("<I", 0xFEEF04BD))
        self.assertGreaterEqual(at, 0, "no VS_FIXEDFILEINFO")
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", version, at + 8)
        self.assertEqual((file_ms, file_ls), (0x00010000, 0x00000007), "file version 1.0.0.7")
        self.assertEqual((product_ms, product_ls), (0x00010000, 0x00000007),
                         "product version 1.0.0.7")
        self.assertIn("1.0.0.7".encode("utf-16-le"), version)

    def test_icon_128(self):
        group = self.resources.get((RT_GROUP_ICON, 128))
        self.assertIsNotNone(group, "no icon group 128")
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((reserved, kind), (0, 1))
        sizes = set()
        for i in range(count):
            width, _, _, _, _, bits, size, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            image = self.resources.get((RT_ICON, ident))
            self.assertIsNotNone(image, f"icon image {ident} is missing")
            self.assertEqual(len(image), size)
            self.assertEqual(struct.unpack_from("<I", image, 0)[0], 40, "a BITMAPINFOHEADER")
            sizes.add(width or 256)
        self.assertTrue({16, 32} <= sizes, sizes)


if __name__ == "__main__":
    KestroExe.image = PeImage(sys.argv[1])
    KestroExe.architecture = sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
