#!/usr/bin/env python3
"""Every file that korvalith-cdd puts in place reaches the disk before it takes its name.

The file seam counts the steps a save asks for; this looks at the system calls themselves
(strace), so that a save that skipped its fsync, or wrote after it, is caught even if every
step of the seam still ran. Usage: fsync_before_rename.py KORVALITH-CDD
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

CALL = re.compile(r"^(?:\[pid\s+\d+\]\s+|\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)")
HEADER = ("Nom du CD;Description;Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;"
          "Emprunté le;Prêté le;À moi\r\n")


def quoted(arguments):
    return re.findall(r'"((?:[^"\\]|\\.)*)"', arguments)


def is_folder(name):
    """The name under which a save opens a folder to flush it: "." or a path ending in "/"."""
    return name == "." or name.endswith("/")


def check_trace(lines):
    """Problems found in one trace: each name given by a rename must come from a file opened
    here, flushed with fsync after its last write, and its folder flushed after the rename.
    A descriptor closed is given again to the next file opened, so every file opened is kept,
    under the descriptor it had while open."""
    problems, opened, open_files, renamed = [], [], {}, 0
    for line in lines:
        match = CALL.match(line)
        if not match:
            continue
        call, arguments, result = match.group(1), match.group(2), int(match.group(3))
        if call == "openat" and result >= 0:
            names = quoted(arguments)
            open_files[result] = {"name": names[0] if names else "", "synced": False}
            opened.append(open_files[result])
        elif call == "write" and result > 0:
            descriptor = int(arguments.split(",")[0])
            if descriptor in open_files:
                open_files[descriptor]["synced"] = False
        elif call in ("fsync", "fdatasync") and result == 0:
            descriptor = int(arguments.split(",")[0])
            if descriptor in open_files:
                open_files[descriptor]["synced"] = True
                if is_folder(open_files[descriptor]["name"]) and renamed > 0:
                    renamed -= 1
        elif call == "close" and result == 0:
            open_files.pop(int(arguments.split(",")[0]), None)
        elif call in ("rename", "renameat", "renameat2") and result == 0:
            source = quoted(arguments)[0]
            written = [f for f in opened if f["name"] == source]
            if not written:
                problems.append("%s was renamed but never opened here" % source)
            elif not written[-1]["synced"]:
                problems.append("%s took its name before fsync" % source)
            renamed += 1
    if renamed > 0:
        problems.append("a folder was not flushed after its file took its name")
    return problems


def traced(program, arguments, folder):
    trace = os.path.join(folder, "trace")
    subprocess.run(
        ["strace", "-f", "-qq", "-o", trace, "-e",
         "trace=openat,write,fsync,fdatasync,close,rename,renameat,renameat2", program] +
        arguments, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(trace, encoding="utf-8", errors="replace") as stream:
        lines = stream.read().splitlines()
    os.remove(trace)
    return lines


def main():
    program = os.path.abspath(sys.argv[1])
    commands = [
        ("import into a new catalogue", ["import", "un.csv", "QZT.cdd"], 1),
        # From here on the catalogue in place is kept as a version before each change.
        ("import into that catalogue, with its version", ["import", "un.csv", "QZT.cdd"], 2),
        ("import --replace, with its copy and its version",
         ["import", "--replace", "un.csv", "QZT.cdd"], 3),
        ("export", ["export", "QZT.cdd", "QZT.csv"], 1),
        ("report", ["report", "QZT.cdd", "QZT.html"], 1),
        ("backup", ["backup", "QZT.cdd"], 1),
        ("check --repair, with its copy and its version", ["check", "--repair", "abime.cdd"],
         3),
    ]
    failed = False
    folder = tempfile.mkdtemp(prefix="korvalith-fsync-")
    try:
        with open(os.path.join(folder, "un.csv"), "w", encoding="utf-8") as stream:
            stream.write(HEADER + "Abbey Road;;;;;;;;;;oui\r\n")
        for label, arguments, placed in commands:
            if arguments[-1] == "abime.cdd":
                shutil.copy(os.path.join(folder, "QZT.cdd"), os.path.join(folder, "abime.cdd"))
                with open(os.path.join(folder, "abime.cdd"), "ab") as stream:
                    stream.write(b"tail")
            lines = traced(program, arguments, folder)
            calls = [CALL.match(line) for line in lines]
            renames = sum(1 for c in calls if c and c.group(1).startswith("rename") and
                          c.group(3) == "0")
            problems = check_trace(lines)
            if renames != placed:
                problems.append("%d files put in place, %d expected" % (renames, placed))
            for problem in problems:
                print("%s: %s" % (label, problem))
                failed = True
            if not problems:
                print("%s: every file flushed before its rename, its folder after" % label)
    finally:
        shutil.rmtree(folder)
    # The check itself must see a save without its fsync.
    skipped = ['openat(AT_FDCWD, "Q.tmp", O_RDWR|O_CREAT|O_EXCL, 0666) = 4',
               'write(4, "x", 1) = 1', 'close(4) = 0', 'rename("Q.tmp", "Q") = 0']
    if not any("before fsync" in p for p in check_trace(skipped)):
        print("the trace check did not see a rename without fsync")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
