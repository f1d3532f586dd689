#!/usr/bin/env python3
"""Holds korvalith-cdd's folding of Windows-1252, and its composed form of the letters typed
as a base and a mark, against Unicode's own data.

For each byte: a letter must fold to its compatibility decomposition without combining marks,
case-folded (é to e, ß to ss, ª to a); the few letters that Unicode does not decompose fold as
LATIN_READINGS says, and those must be exactly the letters that have no ASCII reading in
Unicode; every other byte (digits, signs, the five bytes without a character) stays as it is.
A printable ASCII character followed by a combining mark must become the one letter of Unicode's
composed form (NFC) when Windows-1252 has it, and stay as it is otherwise.
Usage: check_fold_table.py FOLD_TABLE_DUMP_PROGRAM
"""
import subprocess
import sys
import unicodedata

# Letters without a decomposition to Latin letters (by their case-folded form), and what a
# French reader takes them for. The micro sign (folded to Greek mu) keeps its own form, as does
# the circumflex that stands alone (a modifier letter): neither is a Latin letter.
LATIN_READINGS = {"æ": "ae", "œ": "oe", "ø": "o", "ð": "d", "þ": "th", "ƒ": "f", "μ": "µ",
                  "ˆ": "ˆ"}


def unicode_fold(character):
    decomposed = unicodedata.normalize("NFKD", character)
    bare = "".join(c for c in decomposed if not unicodedata.combining(c))
    return bare.casefold()


def expected_fold(byte):
    try:
        character = bytes([byte]).decode("cp1252")
    except UnicodeDecodeError:
        return bytes([byte]), None
    if not unicodedata.category(character).startswith("L"):
        return bytes([byte]), None
    folded = unicode_fold(character)
    if folded.isascii():
        return folded.encode("ascii"), None
    reading = LATIN_READINGS.get(folded)
    if reading is None:
        return None, f"{character!r} folds to {folded!r}, which has no reading here"
    return reading.encode("cp1252"), folded


def expected_composition(base, mark):
    text = chr(base) + chr(mark)
    composed = unicodedata.normalize("NFC", text)
    try:
        if len(composed) == 1 and len(composed.encode("cp1252")) == 1:
            return composed.encode("utf-8")
    except UnicodeEncodeError:
        pass
    return text.encode("utf-8")


def composition_faults(compositions):
    faults = []
    for (base, mark), composed in sorted(compositions.items()):
        expected = expected_composition(base, mark)
        if composed != expected:
            faults.append(f"{chr(base)!r} and U+{mark:04X}: composed as {composed!r}, "
                          f"Unicode and Windows-1252 give {expected!r}")
    if len(compositions) != 94 * 0x70:
        faults.append(f"{len(compositions)} compositions dumped, not {94 * 0x70}")
    return faults


def main():
    dump = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    table = {}
    compositions = {}
    for line in dump.splitlines():
        if line.startswith("c "):
            _, base, mark, composed = line.split(" ")
            compositions[(int(base, 16), int(mark, 16))] = bytes.fromhex(composed)
            continue
        byte, folded = line.split(" ")
        table[int(byte, 16)] = bytes.fromhex(folded)
    faults = []
    if sorted(table) != list(range(256)):
        faults.append(f"the table has {len(table)} bytes, not 256")
    used_readings = set()
    for byte in range(256):
        expected, reading = expected_fold(byte)
        if expected is None:
            faults.append(reading)
            continue
        if reading is not None:
            used_readings.add(reading)
        if table.get(byte) != expected:
            faults.append(f"byte {byte:02x}: folds to {table.get(byte)!r}, Unicode gives {expected!r}")
    unused = set(LATIN_READINGS) - used_readings
    if unused:
        faults.append(f"readings for letters that Unicode decomposes or that are not here: {unused}")
    byte_faults = len(faults)
    faults += composition_faults(compositions)
    for fault in faults:
        print(fault)
    letters = sum(1 for b in range(256) if table.get(b) != bytes([b]))
    composed = sum(1 for (base, mark), c in compositions.items() if len(c) < 3)
    print(f"{256 - byte_faults} of 256 bytes as Unicode has them; {letters} bytes fold; "
          f"{composed} letters composed of {len(compositions)} pairs")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
