"""The committed background picture: its format, its frames, and where its lettering lies
against the controls that the main window places over it."""

import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import picture_files  # noqa: E402

WIDTH, HEIGHT = 499, 400
LIGHT_GREY = 208
PICTURE_LEVELS = {0} | set(range(72, LIGHT_GREY + 1, 8))

CONTROL_TABLE = os.path.join(picture_files.REPO_ROOT, "tests", "support", "window", "control_table.cpp")
CONTROL_SLOTS = os.path.join(picture_files.REPO_ROOT, "tests", "support", "window", "control_table.h")

# A row of the tests' reference table of the main window's controls: handle, class, text,
# style, extended style, x, y, width, height, id, the step between rows of edit fields.
CONTROL_ROW = re.compile(r'^\s*\{"(\w+)",\s*"\w+",\s*"(?:[^"\\]|\\.)*",\s*\w+,\s*\w+,'
                         r"\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+),\s*\w+,\s*(\d+)\},?\s*$", re.M)


def header_constant(header, name):
    return int(re.search(r"\b%s\s*=\s*(\d+)" % name, header).group(1))


def read_controls():
    """The main window's controls as the tests' reference table gives them, the row of the edit
    fields repeated by its step, and the background picture's own control left out: each its
    handle and its client rectangle (x, y, width, height)."""
    rows = CONTROL_ROW.findall(picture_files.read_bytes(CONTROL_TABLE).decode("utf-8"))
    header = picture_files.read_bytes(CONTROL_SLOTS).decode("utf-8")
    controls = []
    for handle, x, y, width, height, step in rows:
        x, y, width, height, step = int(x), int(y), int(width), int(height), int(step)
        count = header_constant(header, "EDIT_COUNT") if step else 1
        controls += [("%s %d" % (handle, i) if step else handle, (x, y + step * i, width, height))
                     for i in range(count)]
    if len(controls) != header_constant(header, "CONTROL_COUNT"):
        raise ValueError("%s: %d controls read, not the table's" % (CONTROL_TABLE, len(controls)))
    return [(name, rect) for name, rect in controls if rect != (0, 0, WIDTH, HEIGHT)]


# The main window's controls, in client coordinates: x, y, width, height.
CONTROLS = read_controls()

FRAMES = (("upper frame", (6, 25, 249, 278)), ("lower frame", (6, 287, 249, 392)))

FIELD_LABELS = ("NOM DU CD:", "DESCRIPTION:", "MARQUE DU CD:", "TYPE DU CD:", "CAPCITE EN MO:",
                "CONTENU:", "NOM EMPRUNTEUR:", "NOM PRETEUR:", "EMPRUNTE LE:", "PRETE LE:")


def field_label(i):
    field_top = 54 + 34 * i
    # Starts at the field's left edge at its given top, about 12 pixels high, and ends just
    # above the field.
    return dict(text=FIELD_LABELS[i], ink=LIGHT_GREY, region=(260, 40 + 34 * i, WIDTH - 1,
                                                             field_top - 1),
                left=260, top=40 + 34 * i, right=None, lowest_bottom=field_top - 4,
                highest_bottom=field_top - 2)


# Each label: its text, ink, the region its ink must stay in, and its ink's bounding box
# (right None where only the region bounds it; the bottom between two rows).
LABELS = [
    dict(text="LISTE CD:", ink=LIGHT_GREY, region=(12, 6, 122, 17), left=12, top=6, right=122,
         lowest_bottom=17, highest_bottom=17),
    dict(text="MON CD", ink=0, region=(44, 374, 130, 385), left=44, top=374, right=130,
         lowest_bottom=385, highest_bottom=385),
] + [field_label(i) for i in range(10)]


def inside(rect, x, y):
    left, top, right, bottom = rect
    return left <= x <= right and top <= y <= bottom


def control_at(x, y):
    for name, (cx, cy, w, h) in CONTROLS:
        if inside((cx, cy, cx + w - 1, cy + h - 1), x, y):
            return name
    return None


def components(pixels):
    """Number of 8-connected groups among a set of (x, y)."""
    remaining = set(pixels)
    count = 0
    while remaining:
        count += 1
        stack = [remaining.pop()]
        while stack:
            x, y = stack.pop()
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    if (x + dx, y + dy) in remaining:
                        remaining.remove((x + dx, y + dy))
                        stack.append((x + dx, y + dy))
    return count


def load_generator():
    spec = importlib.util.spec_from_file_location("draw_resources", picture_files.GENERATOR_PATH)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class BackgroundFormat(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.data = picture_files.read_bytes(picture_files.BACKGROUND_PATH)
        cls.bitmap = picture_files.Bitmap(cls.data)

    def test_headers(self):
        b = self.bitmap
        cases = [
            ("file signature", b.magic, b"BM"),
            ("file size field", b.file_size, 14 + 40 + 1024 + 200000),
            ("file size", len(self.data), 14 + 40 + 1024 + 200000),
            ("reserved", (b.reserved1, b.reserved2), (0, 0)),
            ("pixel offset", b.pixel_offset, 14 + 40 + 1024),
            ("header size", b.info["size"], 40),
            ("width", b.info["width"], 499),
            ("height (positive: bottom-up)", b.info["height"], 400),
            ("planes", b.info["planes"], 1),
            ("bits per pixel", b.info["bit_count"], 8),
            ("compression (BI_RGB)", b.info["compression"], 0),
            ("image size", b.info["image_size"], 200000),
            ("row bytes", b.row_bytes, 500),
            ("horizontal resolution", b.info["x_pixels_per_metre"], 3780),
            ("vertical resolution", b.info["y_pixels_per_metre"], 3780),
            ("colours used (full palette)", b.info["colours_used"], 0),
            ("colours important", b.info["colours_important"], 0),
        ]
        for name, actual, expected in cases:
            with self.subTest(name):
                self.assertEqual(actual, expected, name)

    def test_palette_rises_from_black_to_light_grey_then_stays_black(self):
        palette = self.bitmap.palette
        for i, (r, g, b, reserved) in enumerate(palette):
            with self.subTest(entry=i):
                self.assertEqual((r, g, reserved), (b, b, 0), "entry %d is not a grey" % i)
        greys = [entry[0] for entry in palette[:201]]
        self.assertEqual(greys[0], 0)
        self.assertEqual(greys[200], LIGHT_GREY)
        steps = {later - earlier for earlier, later in zip(greys, greys[1:])}
        self.assertTrue(steps <= {1, 2}, "uneven or falling steps %s" % sorted(steps))
        self.assertEqual(palette[201:], [(0, 0, 0, 0)] * 55)

    def test_pixels_use_only_black_and_the_grey_steps(self):
        used = {self.bitmap.level(x, y) for y in range(HEIGHT) for x in range(WIDTH)}
        self.assertTrue(used <= PICTURE_LEVELS, "off-step levels %s" % sorted(used -
                                                                            PICTURE_LEVELS))
        self.assertEqual(set(self.bitmap.fillers), {b"\0"}, "row fillers must be zero")


class BackgroundDrawing(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.bitmap = picture_files.Bitmap(picture_files.read_bytes(picture_files.BACKGROUND_PATH))
        plain = load_generator().draw_plain_background()
        # The lettering is what the picture adds to the swirl and frames.
        cls.ink = {(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                   if cls.bitmap.level(x, y) != plain[y][x]}
        cls.plain = plain

    def test_frames_are_one_light_grey_pixel_wide_at_their_place(self):
        level = self.bitmap.level
        for name, (left, top, right, bottom) in FRAMES:
            with self.subTest(name):
                border = [(x, y) for x in range(left, right + 1) for y in (top, bottom)]
                border += [(x, y) for y in range(top, bottom + 1) for x in (left, right)]
                unlit = [p for p in border if level(*p) != LIGHT_GREY]
                self.assertEqual(unlit, [], "%s: border pixels not light grey" % name)
                beside = [(x, y) for x in range(left + 1, right) for y in (top - 1, top + 1,
                                                                           bottom - 1, bottom + 1)]
                beside += [(x, y) for y in range(top + 1, bottom) for x in (left - 1, left + 1,
                                                                            right - 1, right + 1)]
                lit = [p for p in beside if level(*p) == LIGHT_GREY]
                self.assertEqual(lit, [], "%s: light grey next to the border" % name)

    def test_light_grey_is_only_in_frames_and_lettering(self):
        def on_frame(x, y):
            return any((x in (l, r) and t <= y <= b) or (y in (t, b) and l <= x <= r)
                       for _, (l, t, r, b) in FRAMES)

        stray = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                 if self.bitmap.level(x, y) == LIGHT_GREY and not on_frame(x, y) and
                 (x, y) not in self.ink]
        self.assertEqual(stray[:10], [], "light grey outside frames and labels")

    def test_all_lettering_lies_in_a_label_region(self):
        stray = sorted(p for p in self.ink
                       if not any(inside(label["region"], *p) for label in LABELS))
        self.assertEqual(stray[:10], [], "%d inked pixels outside every label" % len(stray))

    def test_labels_lie_in_their_boxes_clear_of_every_control(self):
        for label in LABELS:
            text = label["text"]
            with self.subTest(text):
                ink = [p for p in self.ink if inside(label["region"], *p)]
                self.assertTrue(ink, "%s: not painted" % text)
                xs = [x for x, _ in ink]
                ys = [y for _, y in ink]
                self.assertEqual(min(xs), label["left"], "%s: left edge" % text)
                self.assertEqual(min(ys), label["top"], "%s: top edge" % text)
                if label["right"] is not None:
                    self.assertEqual(max(xs), label["right"], "%s: right edge" % text)
                self.assertGreaterEqual(max(ys), label["lowest_bottom"], "%s: too short" % text)
                self.assertLessEqual(max(ys), label["highest_bottom"], "%s: too low" % text)
                covered = sorted((control_at(*p), p) for p in ink if control_at(*p))
                self.assertEqual(covered[:5], [], "%s: under a control" % text)

    def test_labels_are_their_letters_in_their_ink(self):
        for label in LABELS:
            text = label["text"]
            with self.subTest(text):
                ink = [p for p in self.ink if inside(label["region"], *p)]
                # One group of pixels for each letter, two for a colon.
                expected_parts = len(text.replace(" ", "")) + text.count(":")
                self.assertEqual(components(ink), expected_parts, "%s: letter count" % text)
                levels = [self.bitmap.level(*p) for p in ink]
                self.assertTrue(label["ink"] in levels, "%s: never reaches its ink" % text)
                toward_ink = [abs(self.bitmap.level(x, y) - label["ink"]) <
                              abs(self.plain[y][x] - label["ink"]) for x, y in ink]
                self.assertTrue(all(toward_ink), "%s: pixels moved away from its ink" % text)


class Generator(unittest.TestCase):

    def test_redraws_the_committed_files_exactly(self):
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([sys.executable, picture_files.GENERATOR_PATH, folder], check=True)
            for committed in (picture_files.BACKGROUND_PATH, picture_files.ICON_PATH):
                name = os.path.basename(committed)
                with self.subTest(name):
                    fresh = picture_files.read_bytes(os.path.join(folder, name))
                    self.assertTrue(fresh == picture_files.read_bytes(committed),
                                    "%s differs from what the generator draws" % name)


if __name__ == "__main__":
    unittest.main()
