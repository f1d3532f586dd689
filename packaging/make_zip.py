#!/usr/bin/env python3
"""Writes Korvalith's Windows zip: the programs, LISEZMOI.txt and LICENSE.txt.

    make_zip.py --out ZIP --version V --date EPOCH --readme TEMPLATE --licence LICENSE PROGRAM...

The zip holds its files in a fixed order (the programs as given, then the two texts), all dated
EPOCH (seconds since 1970, UTC), with MS-DOS attributes and no extra fields, so that the same
inputs give the same bytes on every machine and at every time.

The two texts are for Windows: Windows-1252 with CR LF. In the read-me template, a line
"?NAME text" is kept, as "text", only when NAME is packed; @VERSION@ becomes the version.
Every packed file must be described by such a line.
"""

import argparse
import os
import sys
import time
import zipfile

README_NAME = "LISEZMOI.txt"
LICENCE_NAME = "LICENSE.txt"
# The earliest time a zip entry can hold.
ZIP_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC
# FILE_ATTRIBUTE_ARCHIVE, what Windows gives a file it writes.
ARCHIVE_ATTRIBUTE = 0x20


def windows_text(name, text):
    """The text in Windows-1252 with CR LF; fails on any character that code page lacks."""
    lines = text.replace("\r\n", "\n").split("\n")
    for number, line in enumerate(lines, 1):
        try:
            line.encode("cp1252")
        except UnicodeEncodeError as error:
            raise ValueError("%s, line %d: %r is not in Windows-1252 (cp1252)"
                             % (name, number, line[error.start])) from None
    return "\r\n".join(lines).encode("cp1252")


def readme_text(template, version, packed):
    kept = []
    described = set()
    for line in template.split("\n"):
        if line.startswith("?"):
            name, _, rest = line[1:].partition(" ")
            described.add(name)
            if name not in packed:
                continue
            line = rest
        kept.append(line.replace("@VERSION@", version).rstrip())
    missing = [name for name in packed if name not in described]
    if missing:
        raise ValueError("the read-me describes no " + ", ".join(missing))
    return "\n".join(kept)


def zip_entry(name, date):
    entry = zipfile.ZipInfo(name, date_time=time.gmtime(date)[:6])
    entry.compress_type = zipfile.ZIP_DEFLATED
    entry.create_system = 0
    entry.external_attr = ARCHIVE_ATTRIBUTE
    return entry


def write_zip(path, members, date):
    """members: (name, bytes) in the order they go into the zip."""
    temporary = path + ".part"
    with zipfile.ZipFile(temporary, "w") as archive:
        for name, data in members:
            archive.writestr(zip_entry(name, date), data, compresslevel=9)
    os.replace(temporary, path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True, type=int)
    parser.add_argument("--readme", required=True)
    parser.add_argument("--licence", required=True)
    parser.add_argument("programs", nargs="+")
    options = parser.parse_args(argv[1:])

    # DOS dates count in two-second steps from 1980.
    date = max(options.date, ZIP_EPOCH) // 2 * 2
    members = []
    for program in options.programs:
        with open(program, "rb") as stream:
            members.append((os.path.basename(program), stream.read()))
    packed = [name for name, _ in members] + [README_NAME, LICENCE_NAME]
    with open(options.readme, encoding="utf-8") as stream:
        readme = readme_text(stream.read(), options.version, packed)
    with open(options.licence, encoding="utf-8") as stream:
        licence = stream.read()
    members.append((README_NAME, windows_text(README_NAME, readme)))
    members.append((LICENCE_NAME, windows_text(LICENCE_NAME, licence)))
    write_zip(options.out, members, date)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (OSError, ValueError) as error:
        print("make_zip: %s" % error, file=sys.stderr)
        sys.exit(1)
