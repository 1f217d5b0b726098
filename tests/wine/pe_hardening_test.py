"""kestro.exe as it ships: hardened as a program that runs elevated must be, the same bytes from
any build folder, and its debug information in a file of its own beside it. A toolchain change
that drops a flag fails here instead of shipping quietly.

    pe_hardening_test.py <kestro.exe> <i386|amd64> <debug file> <nm>
"""
import os
import re
import struct
import subprocess
import sys
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from pe_image import PeImage  # noqa: E402

RELOCS_STRIPPED = 0x0001
HIGH_ENTROPY_VA = 0x0020
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100
NO_SEH = 0x0400
BASE_RELOCATION_DIRECTORY = 5

# What the program may import the usual way, loaded before any of its code runs: Windows' known
# DLLs, which are always taken from the system folder, and the common controls, which the
# manifest takes from the side-by-side store. Everything else is loaded later, after the program
# kept DLL search to the system folder.
LOADED_AT_START = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll",
                   "comctl32.dll"}


class ShippedImage(unittest.TestCase):
    exe = None
    architecture = None
    debug_file = None
    nm = None

    @classmethod
    def setUpClass(cls):
        cls.image = PeImage(cls.exe)

    def flags(self):
        return self.image.dll_characteristics

    def test_header_holds_no_time_stamp(self):
        self.assertEqual(self.image.time_stamp, 0, "the link time would make every build differ")

    def test_loaded_at_a_random_address_with_its_relocations(self):
        self.assertTrue(self.flags() & DYNAMIC_BASE, "no DYNAMIC_BASE: always at one address")
        self.assertFalse(self.image.characteristics & RELOCS_STRIPPED,
                         "relocations stripped: Windows cannot move the image")
        _, size = self.image.directories[BASE_RELOCATION_DIRECTORY]
        self.assertGreater(size, 0, "no base relocations")

    def test_no_code_runs_from_data(self):
        self.assertTrue(self.flags() & NX_COMPAT, "no NX_COMPAT: data pages may be executed")

    def test_architecture_specific_hardening(self):
        if self.architecture == "i386":
            # No table of safe exception handlers can be made with this toolchain; the image says
            # it has no handlers at all, so none found in it is ever called.
            self.assertTrue(self.flags() & NO_SEH, "no NO_SEH on the 32-bit image")
        else:
            self.assertTrue(self.flags() & HIGH_ENTROPY_VA, "no HIGH_ENTROPY_VA on the 64-bit image")

    def test_imports_only_what_windows_loads_from_the_system_folder(self):
        imported = {name.lower() for name in self.image.imported_dlls()}
        self.assertLessEqual(imported, LOADED_AT_START,
                             "imported the usual way, so loaded before DLL search is kept to the "
                             "system folder")
        self.assertIn("kernel32.dll", imported)

    def symbols(self):
        """[(address, name)] of the debug file: the stripped image has no symbols."""
        done = subprocess.run([self.nm, self.debug_file], capture_output=True, text=True,
                              check=True)
        return [(int(line.split()[0], 16), line.split()[-1])
                for line in done.stdout.splitlines() if len(line.split()) == 3]

    def test_every_import_slot_the_code_calls_through_is_filled(self):
        # The code calls an imported function through its __imp_ symbol. A slot that no import
        # descriptor lists is never written by the loader, and one that holds 0 in the file is a
        # jump to address 0 at the first call: a link that dropped an import library's stubs
        # leaves exactly that, and the program still starts.
        # (The runtime's own __imp_ pointers that live in its data are no import slots.)
        slots = self.image.import_slots()
        start, size = self.image.section_span(b".idata")
        called = [(address - self.image.image_base, name) for address, name in self.symbols()
                  if name.lstrip("_").startswith("imp_")
                  and start <= address - self.image.image_base < start + size]
        self.assertGreater(len(called), 0, "no import symbols in the debug file")
        for rva, name in called:
            with self.subTest(symbol=name):
                self.assertTrue(rva in slots, "the loader never fills the slot at RVA 0x%x" % rva)
                self.assertNotEqual(slots[rva][2], 0, "the slot of %s!%s holds 0" % slots[rva][:2])

    def test_no_delay_loaded_imports(self):
        # The shell's DLLs are loaded by the program's own code, the same way in both builds.
        self.assertEqual(self.image.directories[13], (0, 0), "a delay-import directory")
        stubs = [name for _, name in self.symbols() if "DELAY_IMPORT_DESCRIPTOR" in name]
        self.assertEqual(stubs, [], "delay-load import libraries were linked")

    def test_starts_in_the_process_start_that_keeps_dll_search(self):
        starts = [address for address, name in self.symbols()
                  if name.lstrip("_") == "KestroProcessStart"]
        self.assertEqual(len(starts), 1, "KestroProcessStart is not in the debug file's symbols")
        self.assertEqual(hex(self.image.image_base + self.image.entry_point), hex(starts[0]))

    def test_ships_without_debug_information(self):
        names = [name.decode("ascii") for name, _, _, _ in self.image.sections]
        self.assertEqual([name for name in names if name.startswith(".debug")], [])

    def test_debug_link_names_the_debug_file_and_its_checksum(self):
        link = self.image.section(b".gnu_debuglink")
        self.assertIsNotNone(link, "no debug link")
        name = link[:link.index(b"\0")].decode("ascii")
        self.assertEqual(name, os.path.basename(self.debug_file))
        # The checksum follows the name's terminator, at the next multiple of four.
        (crc,) = struct.unpack_from("<I", link, (len(name) + 4) & ~3)
        with open(self.debug_file, "rb") as f:
            self.assertEqual(crc, zlib.crc32(f.read()), "the debug link's checksum is stale")

    def test_no_build_folder_in_the_program_or_its_debug_file(self):
        # As a path, or made into a symbol name (dlltool names symbols after its output path).
        folders = [os.environ["KESTRO_SOURCE_DIR"], os.environ["KESTRO_BINARY_DIR"]]
        forms = [form.encode() for folder in folders
                 for form in (folder, re.sub(r"[^A-Za-z0-9]", "_", folder))]
        for path in (self.exe, self.debug_file):
            with open(path, "rb") as f:
                data = f.read()
            for form in forms:
                with self.subTest(file=os.path.basename(path), form=form):
                    self.assertNotIn(form, data)


if __name__ == "__main__":
    (ShippedImage.exe, ShippedImage.architecture, ShippedImage.debug_file,
     ShippedImage.nm) = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
