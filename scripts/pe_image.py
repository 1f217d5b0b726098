"""A small reader of PE images: headers, sections, imported DLL names and the resource tree.

    pe_image.py version FILE    prints the file version of FILE's version resource (1.0.0.7)
"""
import struct
import sys

RT_VERSION = 16


class PeImage:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        if self.data[:2] != b"MZ":
            raise ValueError("not an executable: no MZ header")
        pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        coff = pe + 4
        (self.machine, sections, self.time_stamp, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", self.data, coff)
        optional = coff + 20
        self.magic = struct.unpack_from("<H", self.data, optional)[0]
        self.entry_point = struct.unpack_from("<I", self.data, optional + 16)[0]
        self.image_base = (struct.unpack_from("<Q", self.data, optional + 24)[0]
                           if self.magic == 0x20B else
                           struct.unpack_from("<I", self.data, optional + 28)[0])
        self.subsystem, self.dll_characteristics = struct.unpack_from("<HH", self.data,
                                                                      optional + 68)
        directories = optional + (96 if self.magic == 0x10B else 112)
        self.directories = [struct.unpack_from("<II", self.data, directories + 8 * i)
                            for i in range(16)]
        table = optional + optional_size
        self.sections = []
        for i in range(sections):
            name, vsize, vaddr, rsize, raw = struct.unpack_from("<8sIIII", self.data, table + 40 * i)
            self.sections.append((self._section_name(name), vaddr,
                                  max(vsize, rsize), raw))

    def _section_name(self, raw_name):
        """A long name ("/123") is an offset into the string table after the symbols."""
        name = raw_name.rstrip(b"\0")
        if not name.startswith(b"/"):
            return name
        coff = struct.unpack_from("<I", self.data, 0x3C)[0] + 4
        symbols, count = struct.unpack_from("<II", self.data, coff + 8)
        strings = symbols + 18 * count
        start = strings + int(name[1:])
        return self.data[start:self.data.index(b"\0", start)]

    def section(self, name):
        """The bytes of the section of that name, or None."""
        for section_name, _, size, raw in self.sections:
            if section_name == name:
                return self.data[raw:raw + size]
        return None

    def section_span(self, name):
        """(RVA, size) of the section of that name, or (0, 0)."""
        for section_name, vaddr, size, _ in self.sections:
            if section_name == name:
                return vaddr, size
        return 0, 0

    def offset(self, rva):
        for _, vaddr, size, raw in self.sections:
            if vaddr <= rva < vaddr + size:
                return raw + rva - vaddr
        raise ValueError("RVA 0x%x is in no section" % rva)

    def c_string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def _import_descriptors(self):
        """(lookup table RVA, DLL name RVA, address table RVA) of each imported DLL."""
        rva, _ = self.directories[1]
        if not rva:
            return
        at = self.offset(rva)
        while True:
            lookup, _, _, name, addresses = struct.unpack_from("<IIIII", self.data, at)
            if not any((lookup, name, addresses)):
                return
            yield lookup, name, addresses
            at += 20

    def imported_dlls(self):
        return [self.c_string(name) for _, name, _ in self._import_descriptors()]

    def import_slots(self):
        """{slot RVA: (DLL, function, the slot's value in the file)} for every function imported
        the usual way. The loader writes each function's address into its slot; until then the
        slot holds what the lookup table holds, never 0."""
        wide = self.magic == 0x20B
        size, form, by_ordinal = (8, "<Q", 1 << 63) if wide else (4, "<I", 1 << 31)
        slots = {}
        for lookup, name, addresses in self._import_descriptors():
            dll = self.c_string(name)
            table = lookup or addresses
            index = 0
            while True:
                (entry,) = struct.unpack_from(form, self.data, self.offset(table + index * size))
                if entry == 0:
                    break
                function = ("#%d" % (entry & 0xFFFF) if entry & by_ordinal
                            else self.c_string((entry & 0x7FFFFFFF) + 2))
                slot = addresses + index * size
                (value,) = struct.unpack_from(form, self.data, self.offset(slot))
                slots[slot] = (dll, function, value)
                index += 1
        return slots

    def resources(self):
        """{(type, id): bytes} for every resource with numeric type and id (any language)."""
        rva, _ = self.directories[2]
        if not rva:
            return {}
        base = self.offset(rva)
        found = {}

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + numbered):
                ident, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                yield ident, target

        for type_id, type_target in entries(0):
            if type_id & 0x80000000 or not type_target & 0x80000000:
                continue
            for res_id, res_target in entries(type_target & 0x7FFFFFFF):
                if res_id & 0x80000000 or not res_target & 0x80000000:
                    continue
                for _, leaf in entries(res_target & 0x7FFFFFFF):
                    data_rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    start = self.offset(data_rva)
                    found[(type_id, res_id)] = self.data[start:start + size]
        return found

    def file_version(self):
        """"major.minor.build.revision" of the version resource's fixed file information."""
        version = self.resources().get((RT_VERSION, 1))
        if version is None:
            raise ValueError("no version resource 1")
        at = version.find(struct.pack("<I", 0xFEEF04BD))
        if at < 0:
            raise ValueError("no fixed file information in the version resource")
        most, least = struct.unpack_from("<II", version, at + 8)
        return "%d.%d.%d.%d" % (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "version":
        sys.exit("usage: pe_image.py version FILE")
    try:
        print(PeImage(sys.argv[2]).file_version())
    except (OSError, ValueError) as error:
        sys.exit("pe_image.py: cannot read the version of \"%s\": %s" % (sys.argv[2], error))
