#!/usr/bin/env python3
"""Draws Korvalith's pictures: the main window's background (bitmap 501) and the program icon.

Run it after changing the drawing; it rewrites resources/background.bmp and
resources/korvalith.ico (or the files in the folder given as the only argument). The output
is committed, so building the program needs neither this script nor any font: the lettering
is a stroke alphabet of its own, drawn with round caps and joins and quantised to the grey
steps the picture uses. Only the Python standard library is used, and the output is the same
on every run.
"""

import math
import os
import struct
import sys

# ---------------------------------------------------------------------------------------------
# The background picture
# ---------------------------------------------------------------------------------------------

WIDTH = 499
HEIGHT = 400
ROW_BYTES = 500  # each row is padded to a multiple of four bytes
PIXELS_PER_METRE = 3780  # 96 dpi

BLACK = 0
LIGHT_GREY = 208
# Every pixel of the picture is black or one of these greys.
GREY_STEPS = tuple(range(72, LIGHT_GREY + 1, 8))
PICTURE_LEVELS = (BLACK,) + GREY_STEPS

# The palette: greys rising evenly from black to light grey in the first 201 entries, then black.
GREY_ENTRIES = 201
PALETTE_LEVELS = tuple((i * LIGHT_GREY + (GREY_ENTRIES - 1) // 2) // (GREY_ENTRIES - 1)
                       for i in range(GREY_ENTRIES)) + (BLACK,) * (256 - GREY_ENTRIES)
INDEX_OF_LEVEL = {level: PALETTE_LEVELS.index(level) for level in PICTURE_LEVELS}

# The swirl stays clear of light grey, which belongs to the frames and the lettering alone.
SWIRL_DARKEST = 72
SWIRL_LIGHTEST = 160

# The two frames: one-pixel rectangles, corners inclusive, around the list box and around the
# buttons and the check box.
FRAMES = (
    (6, 25, 249, 278),
    (6, 287, 249, 392),
)

# Lettering: cap height in pixels, stroke radius in pixels.
CAP_HEIGHT = 12
STROKE_RADIUS = 1.3
# Width of the letters relative to their drawn height, and the space between letters in pixels.
LETTER_STRETCH = 1.12
TRACKING = 4.5

# The painted labels: text, ink, left, top and, where the picture fixes it, the right edge of
# the ink (the spacing is then fitted so that the text ends there exactly).
EDIT_FIELD_LEFT = 260
FIELD_LABEL_TOPS = tuple(40 + 34 * i for i in range(10))
FIELD_LABEL_TEXTS = (
    "NOM DU CD:",
    "DESCRIPTION:",
    "MARQUE DU CD:",
    "TYPE DU CD:",
    "CAPCITE EN MO:",
    "CONTENU:",
    "NOM EMPRUNTEUR:",
    "NOM PRETEUR:",
    "EMPRUNTE LE:",
    "PRETE LE:",
)
LABELS = (("LISTE CD:", LIGHT_GREY, 12, 6, 122), ("MON CD", BLACK, 44, 374, 130)) + tuple(
    (text, LIGHT_GREY, EDIT_FIELD_LEFT, top, None)
    for text, top in zip(FIELD_LABEL_TEXTS, FIELD_LABEL_TOPS))

# ---------------------------------------------------------------------------------------------
# The stroke alphabet. Glyphs are drawn on a grid ten units high (0 is the top of the capitals,
# 10 the baseline); each stroke is a polyline, and the pen is round, so caps and joins are round.
# ---------------------------------------------------------------------------------------------


def arc(cx, cy, rx, ry, start, end, step=6.0):
    """Points of an elliptic arc from angle start to end (degrees, counter-clockwise, y down).

    The quarter points lie on the arc exactly, so a glyph's extreme points are vertices."""
    direction = 1 if end >= start else -1
    angles = {start, end}
    a = start
    while (a - end) * direction < 0:
        angles.add(a)
        a += step * direction
    for quarter in range(-720, 721, 90):
        if min(start, end) < quarter < max(start, end):
            angles.add(float(quarter))
    ordered = sorted(angles, reverse=direction < 0)
    return [(cx + rx * math.cos(math.radians(t)), cy - ry * math.sin(math.radians(t)))
            for t in ordered]


def line(*points):
    return list(points)


GLYPHS = {
    "A": [line((0, 10), (4.5, 0), (9, 10)), line((1.575, 6.5), (7.425, 6.5))],
    "B": [
        line((0, 10), (0, 0), (3.5, 0)) + arc(3.5, 2.5, 2.75, 2.5, 90, -90) + [(0, 5)],
        line((0, 5), (4, 5)) + arc(4, 7.5, 3, 2.5, 90, -90) + [(0, 10)],
    ],
    "C": [arc(5, 5, 5, 5, 50, 310)],
    "D": [line((4, 10), (0, 10), (0, 0), (4, 0)) + arc(4, 5, 5, 5, 90, -90)],
    "E": [line((6.5, 0), (0, 0), (0, 10), (6.5, 10)), line((0, 5), (5.5, 5))],
    "F": [line((6.5, 0), (0, 0), (0, 10)), line((0, 5), (5.5, 5))],
    "G": [arc(5, 5, 5, 5, 50, 360) + [(6, 5)]],
    "H": [line((0, 0), (0, 10)), line((8, 0), (8, 10)), line((0, 5), (8, 5))],
    "I": [line((0, 0), (0, 10))],
    "J": [line((6, 0), (6, 6.5)) + arc(3, 6.5, 3, 3.5, 0, -180)],
    "K": [line((0, 0), (0, 10)), line((7, 0), (0, 6.5)), line((2.4, 4.3), (7, 10))],
    "L": [line((0, 0), (0, 10), (6, 10))],
    "M": [line((0, 10), (0, 0), (5, 7), (10, 0), (10, 10))],
    "N": [line((0, 10), (0, 0), (8, 10), (8, 0))],
    "O": [arc(5, 5, 5, 5, 0, 360)],
    "P": [line((0, 10), (0, 0), (4, 0)) + arc(4, 2.75, 2.75, 2.75, 90, -90) + [(0, 5.5)]],
    "Q": [arc(5, 5, 5, 5, 0, 360), line((6.5, 6.5), (10, 10))],
    "R": [
        line((0, 10), (0, 0), (4, 0)) + arc(4, 2.75, 2.75, 2.75, 90, -90) + [(0, 5.5)],
        line((3.5, 5.5), (7, 10)),
    ],
    "S": [arc(3.5, 2.5, 3.5, 2.5, 20, 270) + arc(3.5, 7.5, 3.5, 2.5, 90, -160)],
    "T": [line((0, 0), (8, 0)), line((4, 0), (4, 10))],
    "U": [line((0, 0), (0, 6)) + arc(4, 6, 4, 4, 180, 360) + [(8, 0)]],
    "V": [line((0, 0), (4.5, 10), (9, 0))],
    "W": [line((0, 0), (3, 10), (6, 1.5), (9, 10), (12, 0))],
    "X": [line((0, 0), (8, 10)), line((8, 0), (0, 10))],
    "Y": [line((0, 0), (4.5, 5), (9, 0)), line((4.5, 5), (4.5, 10))],
    "Z": [line((0, 0), (8, 0), (0, 10), (8, 10))],
    ":": [line((0, 4)), line((0, 10))],
    ".": [line((0, 10))],
    "-": [line((0, 5.5), (4, 5.5))],
    "'": [line((0, 0), (0, 2.5))],
}
SPACE_WIDTH = 5.0  # grid units


def glyph_extent(strokes):
    xs = [x for stroke in strokes for x, _ in stroke]
    return min(xs), max(xs)


def layout_label(text, left, top, right=None):
    """The strokes of a label in pixel coordinates, its ink starting at (left, top).

    With right given, the letters are spaced so that the ink ends in that pixel column."""
    scale = (CAP_HEIGHT - 2 * STROKE_RADIUS) / 10.0
    widths = []
    for char in text:
        if char != " " and char not in GLYPHS:
            raise ValueError("the lettering has no glyph for %r" % char)
        if char == " ":
            widths.append(None)
        else:
            low, high = glyph_extent(GLYPHS[char])
            widths.append((high - low) * scale * LETTER_STRETCH)
    tracking = TRACKING
    if right is not None:
        inked = sum(2 * STROKE_RADIUS + w for w in widths if w is not None)
        spaces = sum(SPACE_WIDTH * scale * LETTER_STRETCH for w in widths if w is None)
        tracking = (right + 1 - left - inked - spaces) / (len(text) - 1)
    strokes = []
    pen = float(left)  # left edge of the next glyph's ink
    for char, width in zip(text, widths):
        if width is None:
            pen += SPACE_WIDTH * scale * LETTER_STRETCH + tracking
            continue
        low, _ = glyph_extent(GLYPHS[char])
        for stroke in GLYPHS[char]:
            strokes.append([(pen + STROKE_RADIUS + (x - low) * scale * LETTER_STRETCH,
                             top + STROKE_RADIUS + y * scale) for x, y in stroke])
        pen += width + 2 * STROKE_RADIUS + tracking
    return strokes


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    ex, ey = ax + t * dx - px, ay + t * dy - py
    return math.sqrt(ex * ex + ey * ey)


def stroke_coverage(strokes, radius):
    """Coverage (0..1) of each touched pixel by a round pen of the radius along the strokes."""
    coverage = {}
    for stroke in strokes:
        segments = list(zip(stroke, stroke[1:])) or [(stroke[0], stroke[0])]
        xs = [x for x, _ in stroke]
        ys = [y for _, y in stroke]
        rows = range(int(math.floor(min(ys) - radius)) - 1, int(math.ceil(max(ys) + radius)) + 1)
        columns = range(int(math.floor(min(xs) - radius)) - 1,
                        int(math.ceil(max(xs) + radius)) + 1)
        for py in rows:
            for px in columns:
                d = min(distance_to_segment(px + 0.5, py + 0.5, ax, ay, bx, by)
                        for (ax, ay), (bx, by) in segments)
                c = max(0.0, min(1.0, radius + 0.5 - d))
                if c > coverage.get((px, py), 0.0):
                    coverage[(px, py)] = c
    return coverage


def nearest_picture_level(value):
    return min(PICTURE_LEVELS, key=lambda level: (abs(level - value), level))


def swirl_level(x, y):
    """The soft swirl: spiral arms turning around a centre left of the middle."""
    cx, cy = 205.0, 190.0
    dx, dy = x - cx, y - cy
    radius = math.hypot(dx, dy) + 8.0
    angle = math.atan2(dy, dx)
    arms = math.sin(3 * angle + 2.4 * math.log(radius))
    ripple = math.sin(0.021 * x + 0.017 * y)
    # A lighter patch behind the black lettering right of the check box.
    glow = math.exp(-((x - 90.0) ** 2 + (y - 378.0) ** 2) / (2 * 55.0 ** 2))
    value = 0.45 + 0.33 * arms + 0.12 * ripple + 0.45 * glow
    value = max(0.0, min(1.0, value))
    return SWIRL_DARKEST + value * (SWIRL_LIGHTEST - SWIRL_DARKEST)


def draw_plain_background():
    """Swirl and frames without lettering, as rows of grey levels, top row first."""
    pixels = [[nearest_picture_level(swirl_level(x, y)) for x in range(WIDTH)]
              for y in range(HEIGHT)]
    for left, top, right, bottom in FRAMES:
        for x in range(left, right + 1):
            pixels[top][x] = pixels[bottom][x] = LIGHT_GREY
        for y in range(top, bottom + 1):
            pixels[y][left] = pixels[y][right] = LIGHT_GREY
    return pixels


def paint_label(pixels, text, ink, left, top, right):
    coverage = stroke_coverage(layout_label(text, left, top, right), STROKE_RADIUS)
    for (x, y), c in coverage.items():
        background = pixels[y][x]
        pixels[y][x] = nearest_picture_level(background + c * (ink - background))


def draw_background():
    pixels = draw_plain_background()
    for text, ink, left, top, right in LABELS:
        paint_label(pixels, text, ink, left, top, right)
    return pixels


def encode_background(pixels):
    """A bitmap file: file header, 40-byte info header, 256-entry palette, rows bottom-up."""
    palette = b"".join(struct.pack("<BBBB", level, level, level, 0) for level in PALETTE_LEVELS)
    rows = bytearray()
    for row in reversed(pixels):
        rows += bytes(INDEX_OF_LEVEL[level] for level in row)
        rows += bytes(ROW_BYTES - WIDTH)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(rows), PIXELS_PER_METRE,
                       PIXELS_PER_METRE, 0, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return header + info + palette + bytes(rows)


# ---------------------------------------------------------------------------------------------
# The icon: a silver compact disc with a rainbow reflection and a dark blue hub
# ---------------------------------------------------------------------------------------------

ICON_SIZES = (32, 48)
HOLE = 0.13  # radii relative to the disc's
HUB = 0.36
CLEAR_RING = 0.44
RIM = 0.94
SUPERSAMPLES = 4


def hue_colour(hue, saturation, value):
    """RGB of a hue in turns (0..1)."""
    h = (hue % 1.0) * 6.0
    sector = int(h)
    f = h - sector
    p = value * (1 - saturation)
    q = value * (1 - saturation * f)
    t = value * (1 - saturation * (1 - f))
    r, g, b = ((value, t, p), (q, value, p), (p, value, t), (p, q, value), (t, p, value),
               (value, p, q))[sector % 6]
    return (r * 255, g * 255, b * 255)


def icon_palette():
    """256 colours: black (shown where the mask is transparent), silver greys, rainbow hues
    in several strengths, and blues for the hub."""
    colours = [(0, 0, 0)]
    colours += [(g, g, g) for g in range(40, 256, 4)][:54]
    for saturation, value in ((0.85, 1.0), (0.65, 1.0), (0.45, 1.0), (0.3, 0.95), (0.6, 0.8),
                              (0.8, 0.85)):
        colours += [hue_colour(h / 24.0, saturation, value) for h in range(24)]
    while len(colours) < 256:
        t = (len(colours) - 199) / 56.0
        colours.append((10 + 60 * t, 20 + 80 * t, 60 + 150 * t))
    return [tuple(int(round(c)) for c in colour) for colour in colours]


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def disc_colour(u, v):
    """Colour at a point of the disc (u, v in -1..1, y down), or None outside or in the hole."""
    radius = math.hypot(u, v)
    if radius > 1.0 or radius < HOLE:
        return None
    angle = math.atan2(-v, u)
    if radius < HUB:
        shade = 0.55 + 0.45 * (radius - HOLE) / (HUB - HOLE)
        light = 0.5 + 0.5 * math.cos(angle - 2.2)
        return mix((12, 22, 70), (40, 70, 170), shade * (0.6 + 0.4 * light))
    if radius < CLEAR_RING:
        return (212, 218, 226)
    sheen = 0.5 + 0.5 * math.cos(2 * (angle - 0.6))
    silver = mix((150, 154, 162), (238, 240, 244), sheen)
    # The rainbow runs outwards in the two sectors facing the light.
    sector = math.cos(2 * (angle + 0.55))
    strength = max(0.0, sector) ** 2
    # Red at the inside to violet at the rim.
    hue = 0.85 * max(0.0, min(1.0, (radius - 0.48) / (RIM - 0.02 - 0.48)))
    rainbow = hue_colour(hue, 0.9, 1.0)
    colour = mix(silver, rainbow, 0.7 * strength)
    if radius > RIM:
        colour = mix(colour, (110, 112, 120), 0.7)
    return colour


def nearest_colour_index(colour, palette):
    best, best_distance = 0, None
    for index, entry in enumerate(palette):
        if index == 0:
            continue  # black marks transparent pixels only
        d = sum((a - b) * (a - b) for a, b in zip(colour, entry))
        if best_distance is None or d < best_distance:
            best, best_distance = index, d
    return best


def draw_icon(size, palette):
    """Palette indices and opacity (True where the disc is), rows top first."""
    indices = []
    opaque = []
    for y in range(size):
        index_row, opaque_row = [], []
        for x in range(size):
            samples = []
            for sy in range(SUPERSAMPLES):
                for sx in range(SUPERSAMPLES):
                    u = ((x + (sx + 0.5) / SUPERSAMPLES) / size) * 2 - 1
                    v = ((y + (sy + 0.5) / SUPERSAMPLES) / size) * 2 - 1
                    colour = disc_colour(u * 1.03, v * 1.03)
                    if colour is not None:
                        samples.append(colour)
            if 2 * len(samples) >= SUPERSAMPLES * SUPERSAMPLES:
                mean = tuple(sum(c[i] for c in samples) / len(samples) for i in range(3))
                index_row.append(nearest_colour_index(mean, palette))
                opaque_row.append(True)
            else:
                index_row.append(0)
                opaque_row.append(False)
        indices.append(index_row)
        opaque.append(opaque_row)
    return indices, opaque


def encode_icon_image(size, indices, opaque, palette):
    """One icon image: info header (double height), palette, colour rows, then the mask rows."""
    colour_rows = bytearray()
    mask_rows = bytearray()
    mask_row_bytes = ((size + 31) // 32) * 4
    for index_row, opaque_row in zip(reversed(indices), reversed(opaque)):
        colour_rows += bytes(index_row)
        mask = bytearray(mask_row_bytes)
        for x, is_opaque in enumerate(opaque_row):
            if not is_opaque:
                mask[x // 8] |= 0x80 >> (x % 8)
        mask_rows += mask
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 8, 0,
                       len(colour_rows) + len(mask_rows), 0, 0, 0, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return info + colours + bytes(colour_rows) + bytes(mask_rows)


def encode_icon_file(images):
    """An icon file holding (size, image bytes) pairs."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory = b""
    for size, data in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 8, len(data),
                                 offset)
        offset += len(data)
    return header + directory + b"".join(data for _, data in images)


def draw_icon_file():
    palette = icon_palette()
    images = []
    for size in ICON_SIZES:
        indices, opaque = draw_icon(size, palette)
        images.append((size, encode_icon_image(size, indices, opaque, palette)))
    return encode_icon_file(images)


# ---------------------------------------------------------------------------------------------

BACKGROUND_FILE = "background.bmp"
ICON_FILE = "korvalith.ico"


def write_resources(folder):
    outputs = ((BACKGROUND_FILE, encode_background(draw_background())),
               (ICON_FILE, draw_icon_file()))
    for name, data in outputs:
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def main(argv):
    if len(argv) > 2:
        sys.stderr.write("usage: draw_resources.py [output folder]\n")
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) == 2 else os.path.normpath(os.path.join(here, os.pardir))
    write_resources(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
