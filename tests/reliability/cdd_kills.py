#!/usr/bin/env python3
"""korvalith-cdd killed with SIGKILL at random moments of its writes.

Each round lays out a catalogue of a few hundred CDs, starts one writing command on it
(`import --replace`, `import`, `check --repair`, in turn) and kills it at a random moment
spread over about one run. After every kill: the file that the command writes is the old one
or the new one, byte for byte; the other files are as they were; what is left besides is only
a file beside under its name (NAME.tmp, NAME.N.tmp, NA~.tmp), beside the file or its copy, or
a copy NAME.bak, NAME.N.bak that is the old file whole; the lock file is gone, or empty and
free; and the same command run again works, with whatever was left in place.

Usage: cdd_kills.py [--runner WINE_RUN] KORVALITH_CDD KILLS [SEED]
Under Wine the runner starts the program; every process of the round (found by its working
folder, which is the round's own) is killed, and no other.
"""
import fcntl
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HEADER = ("Nom du CD;Description;Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;"
          "Emprunté le;Prêté le;À moi\r\n")
OLD_CDS = 200
ADDED_CDS = 50  # twice over the old catalogue still fits in 300
COMMANDS = [
    ("import --replace", ["import", "--replace", "ajout.csv", "QZT.cdd"], "QZT.cdd"),
    ("import", ["import", "ajout.csv", "QZT.cdd"], "QZT.cdd"),
    ("check --repair", ["check", "--repair", "abime.cdd"], "abime.cdd"),
]
GONE_TIMEOUT = 30.0


def csv_of(prefix, count):
    rows = "".join("%s %03d;Disque %d;700;Marque;CD-R;Musique;;;;;oui\r\n" % (prefix, i, i)
                   for i in range(count))
    return (HEADER + rows).encode("utf-8")


def lock_name(data_file):
    return "." + re.sub(r"[a-z]", lambda m: m.group(0).upper(), data_file) + ".verrou"


class Campaign:
    def __init__(self, program, runner, work):
        self.program = os.path.abspath(program)
        self.runner = [os.path.abspath(runner)] if runner else []
        self.work = work
        self.inputs = {}

    def command_line(self, arguments):
        return self.runner + [self.program] + arguments

    def run(self, folder, arguments):
        done = subprocess.run(self.command_line(arguments), cwd=folder, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=600)
        return done.returncode, done.stderr.decode("utf-8", "replace")

    def fresh_folder(self, name):
        folder = os.path.join(self.work, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.mkdir(folder)
        for leaf, data in self.inputs.items():
            with open(os.path.join(folder, leaf), "wb") as out:
                out.write(data)
        return folder

    def prepare(self):
        folder = os.path.join(self.work, "prepare")
        os.mkdir(folder)
        write(folder, "anciens.csv", csv_of("Ancien", OLD_CDS))
        code, err = self.run(folder, ["import", "anciens.csv", "QZT.cdd"])
        if code != 0:
            sys.exit("cdd_kills: the old catalogue could not be made: " + err)
        old = read(folder, "QZT.cdd")
        self.inputs = {"QZT.cdd": old, "abime.cdd": old + b"tail",
                       "ajout.csv": csv_of("Ajout", ADDED_CDS)}
        self.expected = {}
        self.duration = {}
        for label, arguments, target in COMMANDS:
            times = []
            for attempt in range(3):
                folder = self.fresh_folder("expected")
                start = time.monotonic()
                code, err = self.run(folder, arguments)
                times.append(time.monotonic() - start)
                if code != 0:
                    sys.exit("cdd_kills: %s fails without a kill: %s" % (label, err))
            self.expected[label] = read(folder, target)
            self.duration[label] = sorted(times)[1]
            print("%s: a run takes %.3f s" % (label, self.duration[label]))

    def round_processes(self, folder):
        """The processes working in the round's folder: ours alone."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                if os.readlink("/proc/%s/cwd" % entry) == folder:
                    found.append(int(entry))
            except OSError:
                pass
        return found

    def kill_round(self, folder):
        for pid in self.round_processes(folder):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def wait_gone(self, folder):
        deadline = time.monotonic() + GONE_TIMEOUT
        while self.round_processes(folder):
            if time.monotonic() > deadline:
                return False
            self.kill_round(folder)
            time.sleep(0.01)
        return True

    def one_kill(self, number, rng, counts):
        label, arguments, target = COMMANDS[number % len(COMMANDS)]
        folder = os.path.realpath(self.fresh_folder("round"))
        delay = rng.uniform(0, 1.2 * self.duration[label])
        child = subprocess.Popen(self.command_line(arguments), cwd=folder,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        child.kill()
        self.kill_round(folder)
        status = child.wait(timeout=GONE_TIMEOUT)
        if not self.wait_gone(folder):
            return "a process of the round is still there after its kill"
        if status == 0:
            counts["finished before the kill"] += 1
        else:
            counts["killed in the command"] += 1
        old, new = self.inputs[target], self.expected[label]
        problem = self.check_folder(folder, target, old, new, counts)
        if problem:
            return "%s killed after %.4f s: %s" % (label, delay, problem)
        was_new = read(folder, target) == new
        code, err = self.run(folder, arguments)
        if code != 0:
            return "%s: the next run failed (%d): %s" % (label, code, err)
        if not was_new and read(folder, target) != new:
            return "%s: the next run wrote other bytes" % label
        code, err = self.run(folder, ["check", target])
        if code != 0:
            return "%s: the catalogue is not sound after the next run: %s" % (label, err)
        return ""

    def check_versions(self, versions, old):
        """The versions folder holds whole earlier catalogues, or a file beside one being
        written; a kill may also leave it empty."""
        version = re.compile(r"^.+-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.cdd$")
        for leaf in sorted(os.listdir(versions)):
            path = os.path.join(versions, leaf)
            if version.match(leaf):
                with open(path, "rb") as stream:
                    if stream.read() != old:
                        return "version " + leaf + " is not the old file whole"
            elif not re.match(r"^.+\.cdd(\.[0-9]+)?\.tmp$|^.+~\.tmp$", leaf):
                return "left in the versions folder: " + leaf
        return ""

    def check_folder(self, folder, target, old, new, counts):
        data = read(folder, target)
        if data != old and data != new:
            return "%s is neither the old nor the new file whole (%d bytes)" % (target, len(data))
        # Beside the file written, or beside its copy.
        beside = re.compile(r"^%s((\.[0-9]+)?\.bak)?(\.[0-9]+)?\.tmp$" % re.escape(target))
        shortened = re.compile(r"^.+~\.tmp$")
        copy = re.compile(r"^%s(\.[0-9]+)?\.bak$" % re.escape(target))
        lefts = set()
        for leaf in sorted(os.listdir(folder)):
            if leaf in self.inputs:
                if leaf != target and read(folder, leaf) != self.inputs[leaf]:
                    return leaf + " changed"
            elif leaf == lock_name(target):
                problem = lock_problem(os.path.join(folder, leaf))
                if problem:
                    return problem
            elif copy.match(leaf):
                if read(folder, leaf) != old:
                    return leaf + " is not a whole copy of the old file"
                lefts.add("copy")
            elif beside.match(leaf) or shortened.match(leaf) and target.startswith(leaf[:2]):
                lefts.add("file beside")
            elif leaf == target + " versions":
                problem = self.check_versions(os.path.join(folder, leaf), old)
                if problem:
                    return problem
                lefts.add("version")
            else:
                return "left in the folder: " + leaf
        for left in lefts:
            counts["left a " + left] += 1
        return ""


def lock_problem(path):
    if os.path.getsize(path) != 0:
        return "the lock file holds bytes"
    with open(path, "r+b") as lock:
        try:
            fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, 0)
        except OSError:
            return "the lock is still held"
        fcntl.lockf(lock, fcntl.LOCK_UN, 1, 0)
    return ""


def read(folder, leaf):
    with open(os.path.join(folder, leaf), "rb") as data:
        return data.read()


def write(folder, leaf, data):
    with open(os.path.join(folder, leaf), "wb") as out:
        out.write(data)


def main():
    arguments = sys.argv[1:]
    runner = None
    if arguments[:1] == ["--runner"]:
        runner, arguments = arguments[1], arguments[2:]
    if len(arguments) not in (2, 3):
        sys.exit(__doc__)
    program, kills = arguments[0], int(arguments[1])
    seed = int(arguments[2]) if len(arguments) == 3 else random.SystemRandom().randrange(1 << 31)
    print("seed %d (give it as the third argument to repeat the moments)" % seed)
    rng = random.Random(seed)
    counts = {"killed in the command": 0, "finished before the kill": 0,
              "left a file beside": 0, "left a copy": 0, "left a version": 0}
    with tempfile.TemporaryDirectory(prefix="cdd-kills-") as work:
        campaign = Campaign(program, runner, work)
        campaign.prepare()
        for number in range(kills):
            problem = campaign.one_kill(number, rng, counts)
            if problem:
                print("FAILED at kill %d of %d: %s" % (number + 1, kills, problem))
                return 1
    print("%d kills of korvalith-cdd (%s): %s; nothing lost" %
          (kills, ", ".join(label for label, _, _ in COMMANDS),
           ", ".join("%d %s" % (n, what) for what, n in counts.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
