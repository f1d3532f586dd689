"""The resource section of a built program: exactly bitmap 501, icons 1 to 4 and icon groups 500
and "A", all language neutral, holding the committed pictures; beside them only the program's
manifest and version block (test_program_resources.py reads those).

Usage: test_resource_table.py PROGRAM.exe (reads the table with icoutils' wrestool)."""

import os
import struct
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import picture_files  # noqa: E402
import resource_section  # noqa: E402

PROGRAM = None

RT_BITMAP, RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 2, 3, 14, 16, 24
PROGRAM_ENTRIES = {(RT_VERSION, "1"), (RT_MANIFEST, "1")}


def raw_resource(kind, name):
    return resource_section.raw_resource(PROGRAM, kind, name)


def parse_group(data):
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    entries = [struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i) for i in range(count)]
    return (reserved, kind, count), entries


class ResourceTable(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.listing = [entry for entry in resource_section.listing(PROGRAM)
                       if entry[:2] not in PROGRAM_ENTRIES]
        cls.icon_images = picture_files.IconFile(
            picture_files.read_bytes(picture_files.ICON_PATH)).images

    def test_holds_exactly_the_bitmap_icons_and_groups_in_neutral_language(self):
        expected = {(RT_BITMAP, "501"), (RT_ICON, "1"), (RT_ICON, "2"), (RT_ICON, "3"),
                    (RT_ICON, "4"), (RT_GROUP_ICON, "A"), (RT_GROUP_ICON, "500")}
        entries = [(kind, name) for kind, name, _, _ in self.listing]
        self.assertEqual(sorted(entries), sorted(expected))
        languages = {(kind, name): language for kind, name, language, _ in self.listing}
        self.assertEqual({k: v for k, v in languages.items() if v != 0}, {},
                         "entries not language neutral")

    def test_icon_groups_list_their_own_icons_at_both_sizes(self):
        icon_sizes = {name: size for kind, name, _, size in self.listing if kind == RT_ICON}
        cases = [("500", (1, 2)), ("A", (3, 4))]
        for group, members in cases:
            with self.subTest(group=group):
                header, entries = parse_group(raw_resource(RT_GROUP_ICON, group))
                self.assertEqual(header, (0, 1, 2), "group %s header" % group)
                expected = [(32, 32, 0, 0, 1, 8, icon_sizes.get(str(members[0])), members[0]),
                            (48, 48, 0, 0, 1, 8, icon_sizes.get(str(members[1])), members[1])]
                self.assertEqual(entries, expected, "group %s entries" % group)

    def test_icons_are_256_colour_images_with_a_mask(self):
        for name, size in (("1", 32), ("2", 48), ("3", 32), ("4", 48)):
            with self.subTest(icon=name):
                info = picture_files.parse_info_header(raw_resource(RT_ICON, name))
                shape = (info["width"], info["height"], info["bit_count"], info["colours_used"])
                # The height counts the colour rows and the mask rows.
                self.assertIn(shape, [(size, 2 * size, 8, 0), (size, 2 * size, 8, 256)],
                              "icon %s" % name)

    def test_icons_and_bitmap_hold_the_committed_pictures(self):
        background = picture_files.read_bytes(picture_files.BACKGROUND_PATH)
        cases = [
            (RT_ICON, "1", self.icon_images[0], "32 x 32 image"),
            (RT_ICON, "3", self.icon_images[0], "32 x 32 image"),
            (RT_ICON, "2", self.icon_images[1], "48 x 48 image"),
            (RT_ICON, "4", self.icon_images[1], "48 x 48 image"),
            (RT_BITMAP, "501", background[14:], "background without its file header"),
        ]
        for kind, name, expected, what in cases:
            with self.subTest(type=kind, name=name):
                self.assertTrue(raw_resource(kind, name) == expected,
                                "resource %d/%s is not the %s" % (kind, name, what))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_resource_table.py PROGRAM.exe")
    PROGRAM = sys.argv.pop(1)
    unittest.main()
