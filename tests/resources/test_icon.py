"""The committed icon file: two 256-colour images with a transparency mask showing a silver
disc with a rainbow reflection and a dark blue hub."""

import colorsys
import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import picture_files  # noqa: E402

SIZES = (32, 48)


def image_bytes(size):
    mask_row_bytes = (size + 31) // 32 * 4
    return 40 + 1024 + size * size + mask_row_bytes * size


def relative_radius(image, x, y):
    """Distance of a pixel's centre from the picture's centre, 1 at the middle of an edge."""
    half = image.size / 2.0
    return ((x + 0.5 - half) ** 2 + (y + 0.5 - half) ** 2) ** 0.5 / half


def pixels_between(image, inner, outer):
    return [(x, y) for y in range(image.size) for x in range(image.size)
            if inner <= relative_radius(image, x, y) <= outer]


class IconFile(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.icons = picture_files.IconFile(picture_files.read_bytes(picture_files.ICON_PATH))
        cls.images = [picture_files.IconImage(data) for data in cls.icons.images]

    def test_directory_lists_a_256_colour_image_of_each_size(self):
        self.assertEqual((self.icons.reserved, self.icons.kind), (0, 1))
        expected = [dict(width=s, height=s, colour_count=0, reserved=0, planes=1, bit_count=8,
                         bytes=image_bytes(s)) for s in SIZES]
        actual = [{k: v for k, v in entry.items() if k != "offset"} for entry in self.icons.entries]
        self.assertEqual(actual, expected)

    def test_images_are_8_bit_with_a_full_palette_and_a_mask(self):
        for size, image in zip(SIZES, self.images):
            with self.subTest(size=size):
                cases = [("header size", image.info["size"], 40),
                         ("width", image.info["width"], size),
                         ("height (colours and mask)", image.info["height"], 2 * size),
                         ("planes", image.info["planes"], 1),
                         ("bits per pixel", image.info["bit_count"], 8),
                         ("compression", image.info["compression"], 0),
                         ("length", len(image.data), image.expected_length),
                         ("palette reserved bytes", {e[3] for e in image.palette}, {0})]
                for name, actual, expected in cases:
                    self.assertEqual(actual, expected, "%d: %s" % (size, name))

    def test_mask_shows_a_disc_with_a_hole_on_a_transparent_ground(self):
        for size, image in zip(SIZES, self.images):
            with self.subTest(size=size):
                corners = [(x, y) for y in range(size) for x in range(size)
                           if relative_radius(image, x, y) > 1.0]
                ring = pixels_between(image, 0.25, 0.9)
                hole = pixels_between(image, 0.0, 0.08)
                self.assertTrue(hole, "%d: no pixel at the centre" % size)
                cases = [("outside the disc", corners, False), ("the disc", ring, True),
                         ("the centre hole", hole, False)]
                for name, pixels, opaque in cases:
                    wrong = [p for p in pixels if image.opaque[p[1]][p[0]] != opaque]
                    self.assertEqual(wrong, [], "%d: %s" % (size, name))
                see_through = [(x, y) for y in range(size) for x in range(size)
                               if not image.opaque[y][x] and image.colour(x, y) != (0, 0, 0)]
                self.assertEqual(see_through, [], "%d: transparent pixels must be black" % size)

    def test_disc_is_silver_with_a_rainbow_around_a_dark_blue_hub(self):
        for size, image in zip(SIZES, self.images):
            with self.subTest(size=size):
                hub = [image.colour(x, y) for x, y in pixels_between(image, 0.16, 0.28)]
                not_dark_blue = [c for c in hub
                                 if not (c[2] >= c[0] + 50 and c[2] >= c[1] + 30 and max(c) <= 200)]
                self.assertEqual(not_dark_blue, [], "%d: hub colours" % size)
                disc = [image.colour(x, y) for x, y in pixels_between(image, 0.5, 0.88)]
                silver = [c for c in disc if max(c) - min(c) <= 30 and min(c) >= 130]
                self.assertGreater(len(silver), len(disc) // 2, "%d: mostly silver" % size)
                hues = {int(colorsys.rgb_to_hsv(*(v / 255.0 for v in c))[0] * 6) % 6
                        for c in disc if max(c) - min(c) >= 80}
                self.assertGreaterEqual(len(hues), 5, "%d: rainbow hues %s" % (size, hues))


if __name__ == "__main__":
    unittest.main()
