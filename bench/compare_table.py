#!/usr/bin/env python3
"""The table of bench/compare: medians over every round of hyperfine, the
ratios peer/ours and ours/floor (a dd copy of the S-record file), peak
memory, and the targets met or missed.

Usage: compare_table.py RESULTS_DIR
RESULTS_DIR holds manifest.tsv (image, direction, command, peak RSS in KiB)
and hyperfine's JSON exports named IMAGE-DIRECTION-ROUND.json.
"""

import json
import statistics
import sys
from pathlib import Path

OURS = "tarnwick-cli"
FLOOR = "floor"
PEERS = ("objcopy", "srec_cat", "srec_info")
# Least speed-up over each peer (on J5 and Full), most time over the floor
# (every image), most memory of ours: for the conversions, not for info.
TARGET_SPEEDUP = {"objcopy": 4.0, "srec_cat": 15.0}
TARGETED_DIRECTIONS = ("sre2bin", "bin2sre")
TARGET_OVER_FLOOR = 1.3
TARGET_PEAK_MIB = 20.0
TARGETED_IMAGES = ("J5", "Full")
MEMORY_IMAGE = "Full"
# info and verify of a file against sre2bin of the same file, at most.
INSPECTION = ("tarnwick-cli", "verify")
TARGET_OVER_CONVERSION = 1.5


def load(results):
    groups = {}  # (image, direction) -> {command: {"times": [...], "rss": KiB}}
    for line in (results / "manifest.tsv").read_text().splitlines():
        image, direction, command, rss = line.split("\t")
        groups.setdefault((image, direction), {})[command] = {"times": [], "rss": int(rss)}
    for (image, direction), commands in groups.items():
        for export in sorted(results.glob(f"{image}-{direction}-*.json")):
            for result in json.loads(export.read_text())["results"]:
                commands[result["command"]]["times"].extend(result["times"])
    return groups


# What replacing an output costs, per file system: sre2bin of J5 over an
# existing output against the same conversion written in place.
REPLACE = "J5-replace"
DIRECT = "direct"
FSYNC_FLOOR = "fsync-floor"


def print_replacements(groups):
    rows = [(fs, commands) for (image, fs), commands in groups.items() if image == REPLACE]
    if not rows:
        return
    print()
    header = (f"{'J5 sre2bin over an output':<27}{'ours ms':>9}{'direct ms':>11}{'ours/direct':>13}"
              f"{'floor ms':>10}{'fsync floor ms':>16}")
    print(header)
    print("-" * len(header))
    for fs, commands in rows:
        medians = {name: statistics.median(c["times"]) * 1000 for name, c in commands.items()}
        print(f"{'on ' + fs:<27}{medians[OURS]:>9.1f}{medians[DIRECT]:>11.1f}{medians[OURS] / medians[DIRECT]:>13.2f}"
              f"{medians[FLOOR]:>10.1f}{medians[FSYNC_FLOOR]:>16.1f}")


# Start-up: tarnwick-cli --version against the same program linked statically.
START = "start"
STATIC = "static"


def print_start(groups):
    commands = groups.get((START, "version"))
    if not commands:
        return
    medians = {name: statistics.median(c["times"]) * 1000 for name, c in commands.items()}
    print()
    header = f"{'start-up (--version)':<27}{'median ms':>10}{'ours/this':>11}{'peak MiB':>10}"
    print(header)
    print("-" * len(header))
    for name, command in commands.items():
        ratio = f"{medians[OURS] / medians[name]:.2f}"
        print(f"{name:<27}{medians[name]:>10.2f}{ratio:>11}{command['rss'] / 1024:>10.1f}")


def main():
    all_groups = load(Path(sys.argv[1]))
    groups = {key: commands for key, commands in all_groups.items() if key[0] not in (REPLACE, START)}
    header = (f"{'image':<6}{'direction':<10}{'command':<14}{'median ms':>10}{'peer/ours':>11}{'ours/floor':>11}"
              f"{'peak MiB':>10}")
    print(header)
    print("-" * len(header))
    misses = []
    inspections = []
    for (image, direction), commands in groups.items():
        medians = {name: statistics.median(c["times"]) for name, c in commands.items()}
        ours = medians[OURS]
        conversion = direction in TARGETED_DIRECTIONS
        targeted = image in TARGETED_IMAGES and conversion
        first = True
        for name, command in commands.items():
            peer_ratio = over_floor = ""
            if name in PEERS:
                ratio = medians[name] / ours
                peer_ratio = f"{ratio:.1f}"
                if targeted and ratio < TARGET_SPEEDUP.get(name, 0):
                    misses.append(f"{image} {direction}: {name}/ours {ratio:.1f} < {TARGET_SPEEDUP[name]:g}")
            if name == OURS:
                ratio = ours / medians[FLOOR]
                over_floor = f"{ratio:.2f}"
                if conversion and ratio > TARGET_OVER_FLOOR:
                    misses.append(f"{image} {direction}: ours/floor {ratio:.2f} > {TARGET_OVER_FLOOR:g}")
                peak = command["rss"] / 1024
                if image == MEMORY_IMAGE and direction in TARGETED_DIRECTIONS and peak > TARGET_PEAK_MIB:
                    misses.append(f"{image} {direction}: peak {peak:.1f} MiB > {TARGET_PEAK_MIB:g}")
            if direction == "info" and name in INSPECTION and "sre2bin" in medians:
                ratio = medians[name] / medians["sre2bin"]
                check = f"{image} {'info' if name == OURS else name}/sre2bin {ratio:.2f}"
                inspections.append(check)
                if ratio > TARGET_OVER_CONVERSION:
                    misses.append(f"{check} > {TARGET_OVER_CONVERSION:g}")
            label = (f"{image:<6}{direction:<10}") if first else " " * 16
            print(f"{label}{name:<14}{medians[name] * 1000:>10.1f}{peer_ratio:>11}{over_floor:>11}"
                  f"{command['rss'] / 1024:>10.1f}")
            first = False
    print()
    print(f"Targets on {' and '.join(TARGETED_IMAGES)}, both directions: objcopy/ours >= "
          f"{TARGET_SPEEDUP['objcopy']:g}, srec_cat/ours >= {TARGET_SPEEDUP['srec_cat']:g}; every image, both "
          f"directions: ours/floor <= {TARGET_OVER_FLOOR:g}; peak memory on {MEMORY_IMAGE} <= {TARGET_PEAK_MIB:g} MiB; "
          f"info and verify <= {TARGET_OVER_CONVERSION:g}x sre2bin of the same file")
    if inspections:
        print("Inspection: " + ", ".join(inspections))
    if misses:
        print("Missed: " + "; ".join(misses))
    else:
        print("All met.")
    print_replacements(all_groups)
    print_start(all_groups)


if __name__ == "__main__":
    main()
