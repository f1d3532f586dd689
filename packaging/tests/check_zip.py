#!/usr/bin/env python3
"""Checks the Windows zip that scripts/package.sh wrote.

    check_zip.py ZIP --build FOLDER --date EPOCH --licence LICENSE --cdd yes|no --path FOLDER...

What a Windows user gets: the programs first, then LISEZMOI.txt and LICENSE.txt, nothing else;
the programs exactly as built, 32-bit GUI programs with no link time and no build folder
(each --path) in their bytes; the two texts in Windows-1252 with CR LF, the read-me telling
where the data files are and listing exactly what is packed; every entry dated EPOCH with plain
MS-DOS attributes. Prints one line per failure and exits 1 if any.
"""

import argparse
import os
import struct
import sys
import time
import zipfile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def pe_header(data):
    """(machine, time stamp, subsystem) of a PE image, or None."""
    if data[:2] != b"MZ":
        return None
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    if data[offset:offset + 4] != b"PE\0\0":
        return None
    machine, _, stamp = struct.unpack_from("<HHI", data, offset + 4)
    optional = offset + 24
    subsystem = struct.unpack_from("<H", data, optional + 68)[0]
    return machine, stamp, subsystem


def check_program(name, data, built, paths):
    check(data == built, "%s differs from the built file" % name)
    header = pe_header(data)
    if not check(header is not None, "%s is no PE image" % name):
        return
    machine, stamp, subsystem = header
    check(machine == 0x14C, "%s is not a 32-bit x86 program (machine %#x)" % (name, machine))
    check(stamp == 0, "%s carries a link time (%d)" % (name, stamp))
    if name == "Korvalith.exe":
        check(subsystem == 2, "Korvalith.exe is not a windowed program (subsystem %d)" % subsystem)
    for path in paths:
        for form in (path, path.replace("/", "\\")):
            check(form.encode() not in data, "%s holds the folder %s" % (name, form))


def windows_text(name, data):
    """The decoded text, after checking its code page and line ends."""
    check(b"\r\n" in data, "%s has no CR LF line end" % name)
    check(data.count(b"\n") == data.count(b"\r\n") and data.count(b"\r") == data.count(b"\r\n"),
          "%s has a line end other than CR LF" % name)
    check(data.endswith(b"\r\n"), "%s does not end with a line end" % name)
    try:
        text = data.decode("cp1252")
    except UnicodeDecodeError as error:
        check(False, "%s is not Windows-1252: %s" % (name, error))
        return ""
    # Accented letters as one byte each: a text written in UTF-8 would show two.
    check("é" in text and "\xc3" not in text, "%s is not French in Windows-1252" % name)
    return text


def check_readme(text, packed):
    for needed in ("QZT.cdd", "QZT.ini", "à côté du programme", "dossier d'où il",
                   "Sauvegarde", "licence MIT", "LICENSE.txt", "Korvalith version 1.00",
                   "QZT.cdd.tmp"):
        check(needed in text, "LISEZMOI.txt does not say %r" % needed)
    # The console tool's section goes with the tool: its commands, the help, that Korvalith
    # must be closed before a change, and where the copies go.
    cdd_section = ("L'outil korvalith-cdd", "korvalith-cdd list QZT.cdd", "korvalith-cdd loans",
                   "korvalith-cdd export", "korvalith-cdd import", "korvalith-cdd check QZT.cdd",
                   "korvalith-cdd check --repair", "korvalith-cdd backup", "korvalith-cdd --help",
                   "Fermez Korvalith avant « import » et « check --repair »", "QZT.cdd.bak",
                   "QZT-20261221-143000.cdd")
    has_cdd = "korvalith-cdd.exe" in packed
    for needed in cdd_section:
        check((needed in text) == has_cdd, "LISEZMOI.txt %s %r"
              % ("does not say" if has_cdd else "says, without korvalith-cdd.exe,", needed))
    check(text.rstrip("\r\n").splitlines()[-1] == "Copyright (c) 2026 les développeurs de Korvalith",
          "LISEZMOI.txt does not end with its copyright line in French")
    check(not any(line.startswith("?") for line in text.splitlines()) and "@VERSION@" not in text,
          "LISEZMOI.txt holds a mark of its template")
    listed = [line.split()[0] for line in text.splitlines()
              if line.startswith("  ") and line.split()[0].endswith((".exe", ".txt"))]
    check(listed == packed, "LISEZMOI.txt lists %s, the zip holds %s" % (listed, packed))
    longest = max(len(line) for line in text.splitlines())
    check(longest <= 76, "LISEZMOI.txt has a line of %d characters" % longest)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("zip")
    parser.add_argument("--build", required=True)
    parser.add_argument("--date", required=True, type=int)
    parser.add_argument("--licence", required=True)
    parser.add_argument("--cdd", required=True, choices=("yes", "no"))
    parser.add_argument("--path", action="append", default=[])
    options = parser.parse_args(argv[1:])

    programs = ["Korvalith.exe"] + (["korvalith-cdd.exe"] if options.cdd == "yes" else [])
    expected = programs + ["LISEZMOI.txt", "LICENSE.txt"]
    built = {}
    for folder, _, files in os.walk(options.build):
        for name in files:
            if name in programs and "CMakeFiles" not in folder:
                built[name] = open(os.path.join(folder, name), "rb").read()

    with zipfile.ZipFile(options.zip) as archive:
        check(archive.testzip() is None, "the zip is damaged")
        entries = archive.infolist()
        names = [entry.filename for entry in entries]
        check(names == expected, "the zip holds %s, not %s" % (names, expected))
        date = time.gmtime(options.date // 2 * 2)[:6]
        for entry in entries:
            check(entry.date_time == date, "%s is dated %s, not %s" % (entry.filename,
                                                                       entry.date_time, date))
            check(entry.create_system == 0 and entry.external_attr == 0x20 and not entry.extra,
                  "%s has attributes other than a plain archived MS-DOS file" % entry.filename)
            check(entry.compress_type == zipfile.ZIP_DEFLATED, "%s is not deflated" % entry.filename)
        contents = {name: archive.read(name) for name in names}

    for name in programs:
        if check(name in contents and name in built, "%s is missing" % name):
            check_program(name, contents[name], built[name], options.path)
    if "LISEZMOI.txt" in contents:
        check_readme(windows_text("LISEZMOI.txt", contents["LISEZMOI.txt"]), expected)
    if "LICENSE.txt" in contents:
        licence = contents["LICENSE.txt"]
        check(licence.replace(b"\r\n", b"\n") == open(options.licence, "rb").read(),
              "LICENSE.txt is not LICENSE")
        check(licence.count(b"\n") == licence.count(b"\r\n"), "LICENSE.txt has a bare LF")
        check(b"MIT License" in licence and b"the Korvalith developers" in licence,
              "LICENSE.txt is not the MIT licence of the Korvalith developers")

    for failure in failures:
        print("check_zip: " + failure)
    if not failures:
        print("check_zip: %s: %s, as expected" % (os.path.basename(options.zip), ", ".join(names)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
