#!/usr/bin/env python3
"""Measures the whole program under Wine against the two floor programs.

Needs a display (run it under xvfb-run) and the Windows build's bench programs, listed in the
wine_programs.txt that CMake writes. For every repetition, each group runs back to back,
starting with a different program each time:
  - start-up with an empty catalogue: Korvalith, the bare window (floor_window) and the same
    seventeen controls with nothing to show (floor_refresh);
  - start-up with 300 records: the same three, and after a short settle the peak resident
    memory (VmHWM) of each;
  - idle CPU with 300 records: Korvalith in view mode against floor_refresh, the CPU time of
    the program's process and of the prefix's wineserver together over the idle period.
Start-up is timed inside Wine by the driver (from just before CreateProcessA to the window
answering from its message loop with its list filled). CPU time is read from each thread's
/proc/<pid>/task/<tid>/schedstat (nanoseconds on the CPU), since /proc/<pid>/stat counts in
10 ms ticks, too coarse for a program that idles. Writes every sample as JSON.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM_CLASS = "QZTC"
FLOOR_WINDOW_CLASS = "KorvalithFloorWindow"
FLOOR_REFRESH_CLASS = "KorvalithFloorRefresh"
FULL_CATALOGUE = 300
START_TIMEOUT_MS = 30000
SAMPLE_KEYS = ("startup_empty_ms", "startup_empty_vs_controls_ms", "startup_300_ms",
               "startup_300_vs_controls_ms", "peak_memory_300_kib",
               "peak_memory_300_vs_controls_kib", "idle_cpu_300_ms")


def read_programs(path):
    programs = {}
    with open(path) as listing:
        for line in listing:
            name, _, value = line.strip().partition("=")
            if name:
                programs[name] = value
    for name in ("driver", "floor_window", "floor_refresh", "program", "wine_run"):
        if not programs.get(name):
            sys.exit(f"run_wine_bench: {path} names no {name} (is the program built?)")
    return programs


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Wine:
    """A prefix of the build with a wineserver of its own, kept running for the whole run."""

    def __init__(self, build_dir):
        self.prefix = os.path.join(build_dir, "wineprefix")
        home = os.path.join(build_dir, "winehome")
        os.makedirs(home, exist_ok=True)
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEARCH="win32",
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree=;mshtml=", HOME=home)
        if not os.path.exists(os.path.join(self.prefix, "system.reg")):
            subprocess.run(["wineboot", "-i"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=self.env)
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        self.server = subprocess.Popen(["wineserver", "-f", "-p"], env=self.env,
                                       stdin=subprocess.DEVNULL)
        time.sleep(0.5)
        if self.server.poll() is not None:
            sys.exit("run_wine_bench: the wineserver did not start")

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()

    def run(self, *args):
        """Runs a program to its end; returns its exit status and what it wrote to stderr.

        Its output goes to a file, not a pipe: the prefix's service processes that Wine
        starts on the way inherit the descriptors and outlive it, so a pipe never ends."""
        with tempfile.TemporaryFile(mode="w+") as errors:
            status = subprocess.run(["wine", *args], env=self.env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=errors).returncode
            errors.seek(0)
            return status, errors.read()

    def start(self, *args):
        return subprocess.Popen(["wine", *args], env=self.env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, text=True)

    def unix_pid(self, program_path):
        """The Linux process of this prefix that runs the Windows program at that path."""
        wanted = windows_path(program_path)
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    argv0 = f.read().split(b"\0")[0].decode(errors="replace").strip()
                if argv0 != wanted:
                    continue
                with open(f"/proc/{entry}/environ", "rb") as f:
                    environ = f.read().split(b"\0")
            except OSError:
                continue
            if f"WINEPREFIX={self.prefix}".encode() in environ:
                return int(entry)
        return None


def cpu_nanoseconds(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def peak_resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmHWM for process {pid}")


def run_program(wine, driver, program, folder, window_class, list_lines, while_running):
    """Starts the program through the driver, returns (start-up µs, what while_running gave)."""
    process = wine.start(driver, "run", windows_path(program), windows_path(folder),
                         window_class, str(list_lines), str(START_TIMEOUT_MS))
    try:
        ready = process.stdout.readline().split()
        if len(ready) != 3 or ready[0] != "ready":
            raise RuntimeError(f"{os.path.basename(program)} did not come up: {ready}")
        pid = wine.unix_pid(program)
        if pid is None:
            raise RuntimeError(f"no Linux process found for {program}")
        extra = while_running(pid) if while_running else None
        process.stdin.write("close\n")
        process.stdin.flush()
        exited = process.stdout.readline().split()
        process.wait(timeout=60)
        if exited != ["exited", "0"] or process.returncode != 0:
            raise RuntimeError(f"{os.path.basename(program)} did not end cleanly: {exited}")
        return float(ready[1]), extra
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def fresh_copy(template, work_root):
    folder = tempfile.mkdtemp(dir=work_root)
    for name in os.listdir(template):
        shutil.copy(os.path.join(template, name), folder)
    return folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--programs", required=True, help="wine_programs.txt of the build")
    parser.add_argument("--out", required=True, help="JSON file for the samples")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--settle-seconds", type=float, default=1.0)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("run_wine_bench: no display; run it under xvfb-run")

    programs = read_programs(args.programs)
    build_dir = os.path.dirname(programs["wine_run"])
    work_root = tempfile.mkdtemp(prefix="korvalith-wine-bench-", dir=build_dir)
    wine = Wine(build_dir)
    driver = programs["driver"]
    samples = {key: {"ours": [], "reference": []} for key in SAMPLE_KEYS}
    try:
        templates = {}
        for records in (0, FULL_CATALOGUE):
            templates[records] = os.path.join(work_root, f"template-{records}")
            os.makedirs(templates[records])
            status, errors = wine.run(driver, "fixture", windows_path(templates[records]),
                                      str(records))
            if status != 0:
                raise RuntimeError(f"cannot write the sample files: {errors}")

        def settle_then_memory(pid):
            time.sleep(args.settle_seconds)
            return peak_resident_kib(pid)

        def settle_then_idle_cpu(pid):
            time.sleep(args.settle_seconds)
            before = cpu_nanoseconds(pid) + cpu_nanoseconds(wine.server.pid)
            time.sleep(args.idle_seconds)
            after = cpu_nanoseconds(pid) + cpu_nanoseconds(wine.server.pid)
            return (after - before) / 1e6

        def runner(program, window_class, records, list_lines, while_running=None):
            def run():
                return run_program(wine, driver, programs[program],
                                   fresh_copy(templates[records], work_root), window_class,
                                   list_lines, while_running)
            return run

        def ours(records, while_running=None):
            return runner("program", PROGRAM_CLASS, records, records, while_running)

        def floor_window(while_running=None):
            return runner("floor_window", FLOOR_WINDOW_CLASS, 0, -1, while_running)

        def floor_refresh(records, while_running=None):
            return runner("floor_refresh", FLOOR_REFRESH_CLASS, records, records, while_running)

        # Once each before measuring, so that every measured start finds the same warm caches.
        for warm_up in (ours(FULL_CATALOGUE), floor_window(), floor_refresh(FULL_CATALOGUE)):
            warm_up()

        def record(key, mine, reference):
            samples[key]["ours"].append(mine)
            samples[key]["reference"].append(reference)

        for repetition in range(args.repetitions):
            def in_turn(*runs):
                """Runs them all, starting with a different one at each repetition."""
                results = [None] * len(runs)
                for step in range(len(runs)):
                    index = (repetition + step) % len(runs)
                    results[index] = runs[index]()
                return results

            mine, bare, controls = in_turn(ours(0), floor_window(), floor_refresh(0))
            record("startup_empty_ms", mine[0] / 1000, bare[0] / 1000)
            record("startup_empty_vs_controls_ms", mine[0] / 1000, controls[0] / 1000)
            mine, bare, controls = in_turn(ours(FULL_CATALOGUE, settle_then_memory),
                                           floor_window(settle_then_memory),
                                           floor_refresh(FULL_CATALOGUE, settle_then_memory))
            record("startup_300_ms", mine[0] / 1000, bare[0] / 1000)
            record("startup_300_vs_controls_ms", mine[0] / 1000, controls[0] / 1000)
            record("peak_memory_300_kib", mine[1], bare[1])
            record("peak_memory_300_vs_controls_kib", mine[1], controls[1])
            mine, refresh = in_turn(ours(FULL_CATALOGUE, settle_then_idle_cpu),
                                    floor_refresh(FULL_CATALOGUE, settle_then_idle_cpu))
            record("idle_cpu_300_ms", mine[1], refresh[1])
            print(f"run_wine_bench: repetition {repetition + 1} of {args.repetitions} done",
                  file=sys.stderr)
    finally:
        wine.stop()
        shutil.rmtree(work_root, ignore_errors=True)

    with open(args.out, "w") as out:
        json.dump({"idle_seconds": args.idle_seconds, "repetitions": args.repetitions,
                   "samples": samples}, out, indent=2)


if __name__ == "__main__":
    main()
