#!/usr/bin/env python3
"""Holds korvalith-cdd's CSV reader against Python's csv module, which reads what spreadsheets
write: generated tables, each line ended by LF, CR LF or a CR alone (as old Mac programs end
them) and cells with separators, quotes and line breaks, written as RFC 4180 has it, must read
as Python reads them; and every file that the reader takes, those tables cut and changed at
random among them, must give what Python's strict reading gives. A blank line is one empty
cell for the one and no cell for the other.
Usage: check_csv_reading.py CSV_ROWS_DUMP_PROGRAM
"""
import csv
import io
import json
import os
import random
import subprocess
import sys
import tempfile

FILES = 3000
SEPARATORS = [";", ",", "\t"]
LINE_ENDS = ["\n", "\r\n", "\r"]
PIECES = ["a", "Zoé", "12", " ", '"', ";", ",", "\t", "\n", "\r\n", "\r", "''", "=1", "é"]


def cell(rng):
    return "".join(rng.choice(PIECES) for _ in range(rng.randrange(0, 4)))


def written(rows, separator, rng):
    """The table as a spreadsheet writes it: quoted where it must be, any line end a line."""
    text = ""
    for row in rows:
        cells = []
        for value in row:
            quoted = any(c in value for c in (separator, '"', "\r", "\n")) or rng.random() < 0.1
            cells.append('"' + value.replace('"', '""') + '"' if quoted else value)
        text += separator.join(cells) + rng.choice(LINE_ENDS)
    # Now and then the last line without its line end, as the reader takes it too.
    if rng.random() < 0.3:
        text = text.rstrip("\r\n")
    return text.encode("utf-8")


def changed(data, rng):
    data = bytearray(data)
    for _ in range(rng.randrange(1, 4)):
        if not data:
            break
        at = rng.randrange(len(data))
        what = rng.random()
        if what < 0.4:
            del data[at]
        elif what < 0.8:
            data.insert(at, ord(rng.choice('";,\t\r\nx')))
        else:
            del data[at:]
    return bytes(data)


def python_rows(data, separator):
    text = data.decode("latin-1")
    try:
        rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=separator, strict=True))
    except csv.Error:
        return None
    return [row if row else [""] for row in rows]


def main():
    rng = random.Random(20261221)
    faults = []
    cases = []
    with tempfile.TemporaryDirectory() as folder:
        for index in range(FILES):
            separator = rng.choice(SEPARATORS)
            rows = [[cell(rng) for _ in range(rng.randrange(1, 5))] for _ in range(rng.randrange(1, 6))]
            data = written(rows, separator, rng)
            well_formed = index % 3 != 0
            if not well_formed:
                data = changed(data, rng)
            path = os.path.join(folder, "%04d.csv" % index)
            with open(path, "wb") as out:
                out.write(data)
            cases.append((path, separator, data, well_formed))
        lines = {}
        for separator in SEPARATORS:
            paths = [c[0] for c in cases if c[1] == separator]
            argument = "t" if separator == "\t" else separator
            output = subprocess.run([sys.argv[1], argument] + paths, check=True,
                                    capture_output=True, text=True).stdout.splitlines()
            lines.update(zip(paths, output))
        read = 0
        for path, separator, data, well_formed in cases:
            line = lines[path]
            expected = python_rows(data, separator)
            if line.startswith("refused"):
                if well_formed:
                    faults.append(f"{os.path.basename(path)}: refused ({line}), Python reads {expected!r}")
                continue
            read += 1
            ours = json.loads(line[len("rows "):])
            if expected is None or ours != expected:
                faults.append(f"{os.path.basename(path)}: {data!r} reads as {ours!r}, Python gives {expected!r}")
    for fault in faults[:20]:
        print(fault)
    print(f"{read} of {FILES} files read, each as Python reads it; {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
