#!/usr/bin/env python3
"""Prints the table of Korvalith's benchmarks: each one against its reference of the same run.

Reads the JSON of the native benchmark binary (Google Benchmark, with repetitions) and the
JSON of the Wine runner, takes the median of each side's repetitions and prints, as a Markdown
table: benchmark, ours, reference, ratio (ours divided by the reference), goal, met?.
A side that is missing is shown as not measured. Exits 1 when a benchmark could not be
measured, 0 otherwise, whether or not every goal is met.
"""
import argparse
import json
import statistics
import sys

# (label, our benchmark, reference benchmark, goal for the ratio or None)
NATIVE_ROWS = [
    ("INI start-up read, settings file (11 lines)", "ini_startup/ours/settings_11_lines",
     "ini_startup/inih/settings_11_lines", "inih", 1.0),
    ("INI start-up read, 200 sections + 200 keys + 200 comments",
     "ini_startup/ours/200_sections_keys_comments",
     "ini_startup/inih/200_sections_keys_comments", "inih", 1.0),
    ("INI start-up read, 1 MB mostly comments", "ini_startup/ours/1MB_mostly_comments",
     "ini_startup/inih/1MB_mostly_comments", "inih", 1.0),
    ("SaveCatalogue, 300 records", "catalogue_save/ours/300_records",
     "catalogue_save/fwrite_fsync/300_records", "fwrite + fsync", 1.25),
    ("LoadCatalogue, 300 records", "catalogue_load/ours/300_records",
     "catalogue_load/fread/300_records", "fread", 1.25),
    ("Exit save with its version, 300 records", "exit_save_with_version/ours/300_records",
     "exit_save_with_version/plain/300_records", "the same durable steps, plain", 1.15),
]

# (label, sample key, reference name, unit, goal or None)
WINE_ROWS = [
    ("Start-up under Wine, empty catalogue", "startup_empty_ms", "bare window", "ms", 1.2),
    ("Start-up under Wine, 300 records", "startup_300_ms", "bare window", "ms", 1.2),
    ("Idle CPU under Wine, {idle_seconds:g} s in view mode, 300 records (program + wineserver)",
     "idle_cpu_300_ms", "refresh-only program", "ms", 1.2),
    ("Peak working set (VmHWM), 300 records", "peak_memory_300_kib", "bare window", "MiB",
     None),
    ("Start-up under Wine, empty catalogue", "startup_empty_vs_controls_ms",
     "same 17 controls", "ms", None),
    ("Start-up under Wine, 300 records", "startup_300_vs_controls_ms",
     "same 17 controls and list", "ms", None),
    ("Peak working set (VmHWM), 300 records", "peak_memory_300_vs_controls_kib",
     "same 17 controls and list", "MiB", None),
]


def native_medians(path):
    """Median real time in nanoseconds of every benchmark's repetitions, by name."""
    with open(path) as f:
        data = json.load(f)
    times = {}
    to_ns = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    for run in data.get("benchmarks", []):
        if run.get("run_type") != "iteration" or run.get("error_occurred"):
            continue
        name = run["run_name"].removesuffix("/real_time")
        times.setdefault(name, []).append(run["real_time"] * to_ns[run.get("time_unit", "ns")])
    return {name: statistics.median(values) for name, values in times.items()}


def wine_medians(path):
    """(medians by sample key, the idle period in seconds)."""
    with open(path) as f:
        data = json.load(f)
    medians = {}
    for key, sides in data["samples"].items():
        if sides["ours"] and sides["reference"]:
            medians[key] = (statistics.median(sides["ours"]),
                            statistics.median(sides["reference"]), len(sides["ours"]))
    return medians, data["idle_seconds"]


def format_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    return f"{ns / 1e3:.1f} µs"


def row(label, ours, reference, ratio_goal, reference_name):
    if ours is None or reference is None:
        return f"| {label} | not measured | not measured | | {reference_name} | |", False
    ours_text, ours_value = ours
    reference_text, reference_value = reference
    ratio = ours_value / reference_value
    if ratio_goal is None:
        goal, met = "none set", "n/a"
    else:
        goal, met = f"≤ {ratio_goal:.2f}", "yes" if ratio <= ratio_goal else "no"
    return (f"| {label} | {ours_text} | {reference_text} ({reference_name}) | {ratio:.2f} | "
            f"{goal} | {met} |"), True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--native", help="JSON of korvalith_bench")
    parser.add_argument("--wine", help="JSON of run_wine_bench.py")
    args = parser.parse_args()

    lines = ["| Benchmark | Ours | Reference | Ratio | Goal | Met? |",
             "|---|---|---|---|---|---|"]
    complete = True
    native = native_medians(args.native) if args.native else {}
    for label, ours_name, reference_name, reference_label, goal in NATIVE_ROWS:
        ours = native.get(ours_name)
        reference = native.get(reference_name)
        text, measured = row(
            label,
            None if ours is None else (format_time(ours), ours),
            None if reference is None else (format_time(reference), reference),
            goal, reference_label)
        lines.append(text)
        complete = complete and measured
    wine, idle_seconds = wine_medians(args.wine) if args.wine else ({}, 10)
    for label, key, reference_label, unit, goal in WINE_ROWS:
        label = label.format(idle_seconds=idle_seconds)
        if key not in wine:
            text, measured = row(label, None, None, goal, reference_label)
        else:
            ours, reference, _ = wine[key]
            scale = 1024.0 if unit == "MiB" else 1.0
            text, measured = row(label, (f"{ours / scale:.1f} {unit}", ours),
                                 (f"{reference / scale:.1f} {unit}", reference), goal,
                                 reference_label)
        lines.append(text)
        complete = complete and measured
    print("\n".join(lines))
    return 0 if complete else 1


if __name__ == "__main__":
    sys.exit(main())
