#!/usr/bin/env python3
"""The zip writer on small stand-in programs: which lines of the read-me it keeps for what is
packed, and what it refuses to pack."""

import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGING = os.path.dirname(HERE)
ROOT = os.path.dirname(PACKAGING)
MAKE_ZIP = os.path.join(PACKAGING, "make_zip.py")
README = os.path.join(PACKAGING, "LISEZMOI.txt")
LICENCE = os.path.join(ROOT, "LICENSE")


class MakeZip(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def program(self, name):
        path = os.path.join(self.folder.name, name)
        with open(path, "wb") as stream:
            stream.write(b"MZ stand-in for " + name.encode())
        return path

    def make(self, programs, readme=README):
        out = os.path.join(self.folder.name, "out.zip")
        result = subprocess.run(
            [sys.executable, MAKE_ZIP, "--out", out, "--version", "9.99", "--date", "1767225600",
             "--readme", readme, "--licence", LICENCE] + [self.program(p) for p in programs],
            capture_output=True, text=True)
        return result, out

    def readme_lines(self, out):
        with zipfile.ZipFile(out) as archive:
            return archive.read("LISEZMOI.txt").decode("cp1252").split("\r\n")

    def test_the_read_me_lists_what_is_packed_and_nothing_else(self):
        cases = [
            (["Korvalith.exe"], ["Korvalith.exe", "LISEZMOI.txt", "LICENSE.txt"]),
            (["Korvalith.exe", "korvalith-cdd.exe"],
             ["Korvalith.exe", "korvalith-cdd.exe", "LISEZMOI.txt", "LICENSE.txt"]),
        ]
        for programs, listed in cases:
            with self.subTest(programs=programs):
                result, out = self.make(programs)
                self.assertEqual(result.returncode, 0, result.stderr)
                with zipfile.ZipFile(out) as archive:
                    self.assertEqual(archive.namelist(), listed)
                lines = self.readme_lines(out)
                names = [line.split()[0] for line in lines
                         if line.startswith("  ") and line.split()[0].endswith((".exe", ".txt"))]
                self.assertEqual(names, listed)
                self.assertIn("Korvalith version 9.99", lines)
                self.assertFalse([line for line in lines if line.startswith("?")])
                # The description of the console tool goes with it, continuation lines too.
                self.assertEqual(any("cmd.exe" in line for line in lines),
                                 "korvalith-cdd.exe" in programs)
                self.assertEqual("L'outil korvalith-cdd" in lines, "korvalith-cdd.exe" in programs)
                self.assertEqual([line for line in lines if line][-1],
                                 "Copyright (c) 2026 les développeurs de Korvalith")

    def test_a_file_the_read_me_does_not_describe_is_refused(self):
        result, out = self.make(["Korvalith.exe", "other.exe"])
        self.assertEqual(result.returncode, 1)
        self.assertIn("describes no other.exe", result.stderr)
        self.assertFalse(os.path.exists(out))

    def test_a_character_outside_windows_1252_is_refused(self):
        readme = os.path.join(self.folder.name, "readme.txt")
        with open(readme, "w", encoding="utf-8") as stream:
            stream.write("?Korvalith.exe Korvalith \u2192 le programme\n?LISEZMOI.txt x\n"
                         "?LICENSE.txt y\n")
        result, out = self.make(["Korvalith.exe"], readme)
        self.assertEqual(result.returncode, 1)
        self.assertIn("cp1252", result.stderr)
        self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
