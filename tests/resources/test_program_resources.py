"""A program's manifest and version block, as Windows reads them from the built file: the
manifest runs it as the user who starts it on Windows Vista to 11 and asks for no Common
Controls 6; the version block gives, in French, what Properties > Details shows.

Usage: test_program_resources.py PROGRAM.exe gui|console (reads the table with icoutils'
wrestool). The window program keeps its fixed resources beside these (test_resource_table.py
checks them); the console program has these two alone."""

import os
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import resource_section  # noqa: E402

PROGRAM = None
KIND = None

RT_VERSION, RT_MANIFEST = 16, 24
LANGUAGE_NEUTRAL, LANGUAGE_FRENCH = 0, 0x040C
FIXED_ENTRIES = {(2, "501"), (3, "1"), (3, "2"), (3, "3"), (3, "4"), (14, "A"), (14, "500")}

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
# The identifiers Windows gives its versions in a manifest.
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}

PROGRAMS = {
    "gui": ("Korvalith.exe", "Korvalith", "Korvalith, catalogue de CD"),
    "console": ("korvalith-cdd.exe", "korvalith-cdd",
                "korvalith-cdd, le fichier du catalogue en ligne de commande"),
}


def raw_resource(kind, name):
    return resource_section.raw_resource(PROGRAM, kind, name)


def aligned(offset):
    return (offset + 3) & ~3


def version_node(data, offset):
    """One node of a VS_VERSIONINFO tree: (key, value, children, end)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    at = aligned(key_end + 2)
    size = value_length * 2 if value_type == 1 else value_length
    value = data[at:at + size]
    if value_type == 1:
        value = value.decode("utf-16-le").rstrip("\0")
    at = aligned(at + size)
    children = []
    while at < end:
        child = version_node(data, at)
        children.append(child)
        at = aligned(child[3])
    return key, value, children, end


class ProgramResources(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.listing = [entry[:3] for entry in resource_section.listing(PROGRAM)]
        cls.file_name, cls.internal_name, cls.description = PROGRAMS[KIND]

    def test_manifest_and_version_stand_beside_the_fixed_resources(self):
        others = sorted(entry for entry in self.listing if entry[:2] not in FIXED_ENTRIES)
        self.assertEqual(others, [(RT_VERSION, "1", LANGUAGE_FRENCH),
                                  (RT_MANIFEST, "1", LANGUAGE_NEUTRAL)])
        fixed = {entry[:2] for entry in self.listing if entry[:2] in FIXED_ENTRIES}
        self.assertEqual(fixed, FIXED_ENTRIES if KIND == "gui" else set())

    def test_manifest_runs_as_invoker_on_vista_to_11_with_the_classic_controls(self):
        root = ElementTree.fromstring(raw_resource(RT_MANIFEST, "1"))
        self.assertEqual(root.tag, ASM_V1 + "assembly")
        self.assertEqual(root.get("manifestVersion"), "1.0")
        identity = root.find(ASM_V1 + "assemblyIdentity")
        self.assertEqual((identity.get("type"), identity.get("processorArchitecture")),
                         ("win32", "x86"))
        levels = root.findall("./%strustInfo/%ssecurity/%srequestedPrivileges/"
                              "%srequestedExecutionLevel" % (ASM_V3, ASM_V3, ASM_V3, ASM_V3))
        self.assertEqual([(level.get("level"), level.get("uiAccess")) for level in levels],
                         [("asInvoker", "false")])
        systems = root.findall("./%scompatibility/%sapplication/%ssupportedOS"
                               % (COMPATIBILITY, COMPATIBILITY, COMPATIBILITY))
        self.assertEqual({system.get("Id") for system in systems}, SUPPORTED_OS)
        # A dependency is how a manifest would ask for Common Controls 6.
        self.assertEqual(root.findall(".//%sdependency" % ASM_V1), [])
        self.assertNotIn(b"Common-Controls", raw_resource(RT_MANIFEST, "1"))

    def test_version_block_says_in_french_what_the_program_is(self):
        key, fixed, children, _ = version_node(raw_resource(RT_VERSION, "1"), 0)
        self.assertEqual(key, "VS_VERSION_INFO")
        (signature, _, file_ms, file_ls, product_ms, product_ls, _, flags, os_kind,
         file_type, _, _, _) = struct.unpack("<13I", fixed)
        self.assertEqual(signature, 0xFEEF04BD)
        self.assertEqual((file_ms, file_ls, product_ms, product_ls), (0x10000, 0, 0x10000, 0))
        self.assertEqual((flags, os_kind, file_type), (0, 0x40004, 1))  # a released Win32 app
        blocks = {child[0]: child for child in children}
        self.assertEqual(sorted(blocks), ["StringFileInfo", "VarFileInfo"])
        tables = blocks["StringFileInfo"][2]
        self.assertEqual([table[0] for table in tables], ["040C04E4"])
        strings = {entry[0]: entry[1] for entry in tables[0][2]}
        self.assertEqual(strings, {
            "CompanyName": "Les développeurs de Korvalith",
            "FileDescription": self.description,
            "FileVersion": "1.00",
            "InternalName": self.internal_name,
            "LegalCopyright": "Copyright (c) 2026 les développeurs de Korvalith, licence MIT",
            "OriginalFilename": self.file_name,
            "ProductName": "Korvalith",
            "ProductVersion": "1.00",
        })
        translation = blocks["VarFileInfo"][2][0]
        self.assertEqual(translation[0], "Translation")
        self.assertEqual(struct.unpack("<HH", translation[1]), (LANGUAGE_FRENCH, 1252))


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[2] not in PROGRAMS:
        sys.exit("usage: test_program_resources.py PROGRAM.exe gui|console")
    PROGRAM = sys.argv.pop(1)
    KIND = sys.argv.pop(1)
    unittest.main()
