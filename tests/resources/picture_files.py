"""Readers for the picture files the resource tests look at: an 8-bit bitmap and an icon file.

Written from the file formats alone, so that the tests do not share any code with the
generator that wrote the files."""

import os
import struct

REPO_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RESOURCES = os.path.join(REPO_ROOT, "resources")
BACKGROUND_PATH = os.path.join(RESOURCES, "background.bmp")
ICON_PATH = os.path.join(RESOURCES, "korvalith.ico")
GENERATOR_PATH = os.path.join(RESOURCES, "tools", "draw_resources.py")

INFO_HEADER_FIELDS = ("size", "width", "height", "planes", "bit_count", "compression",
                      "image_size", "x_pixels_per_metre", "y_pixels_per_metre", "colours_used",
                      "colours_important")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def parse_info_header(data, offset=0):
    values = struct.unpack_from("<IiiHHIIiiII", data, offset)
    return dict(zip(INFO_HEADER_FIELDS, values))


def parse_palette(data, offset, count):
    """(red, green, blue, reserved) of each entry (stored blue, green, red, reserved)."""
    entries = []
    for i in range(count):
        b, g, r, reserved = struct.unpack_from("<BBBB", data, offset + 4 * i)
        entries.append((r, g, b, reserved))
    return entries


class Bitmap:
    """A bitmap file: its headers, palette and rows of palette indices, top row first."""

    def __init__(self, data):
        self.data = data
        self.magic, self.file_size, self.reserved1, self.reserved2, self.pixel_offset = (
            struct.unpack_from("<2sIHHI", data, 0))
        self.info = parse_info_header(data, 14)
        self.palette = parse_palette(data, 14 + self.info["size"], 256)
        width, height = self.info["width"], abs(self.info["height"])
        self.row_bytes = (width * self.info["bit_count"] + 31) // 32 * 4
        stored = [data[self.pixel_offset + y * self.row_bytes:
                       self.pixel_offset + (y + 1) * self.row_bytes] for y in range(height)]
        if self.info["height"] > 0:
            stored.reverse()  # bottom-up
        self.fillers = [row[width:] for row in stored]
        self.indices = [list(row[:width]) for row in stored]

    def level(self, x, y):
        """The grey level of a pixel (the red component of its palette entry)."""
        return self.palette[self.indices[y][x]][0]


class IconImage:
    """One image of an icon file: its info header, palette, indices and opacity, top row first."""

    def __init__(self, data):
        self.data = data
        self.info = parse_info_header(data)
        self.size = self.info["width"]
        self.palette = parse_palette(data, self.info["size"], 256)
        colour_start = self.info["size"] + 4 * 256
        mask_row_bytes = (self.size + 31) // 32 * 4
        mask_start = colour_start + self.size * self.size
        self.expected_length = mask_start + mask_row_bytes * self.size
        self.indices = []
        self.opaque = []
        for y in range(self.size):
            stored_row = self.size - 1 - y
            row = data[colour_start + stored_row * self.size:colour_start + (stored_row + 1) *
                       self.size]
            mask = data[mask_start + stored_row * mask_row_bytes:mask_start +
                        (stored_row + 1) * mask_row_bytes]
            self.indices.append(list(row))
            self.opaque.append([not (mask[x // 8] & (0x80 >> (x % 8))) for x in range(self.size)])

    def colour(self, x, y):
        return self.palette[self.indices[y][x]][:3]


class IconFile:
    def __init__(self, data):
        self.reserved, self.kind, count = struct.unpack_from("<HHH", data, 0)
        self.entries = []
        self.images = []
        for i in range(count):
            fields = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
            entry = dict(zip(("width", "height", "colour_count", "reserved", "planes",
                              "bit_count", "bytes", "offset"), fields))
            self.entries.append(entry)
            self.images.append(data[entry["offset"]:entry["offset"] + entry["bytes"]])
