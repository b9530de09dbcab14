#!/usr/bin/env python3
"""Sizes each level's gap (the pit the jump must clear to reach the platform and its finish gate)
between how far the previous level's reference profile jumps on it and how far its own reference
profile jumps (full boost), and writes the gaps into tools/levelgen/levels.json. Run after changing the courses or the vehicles, then regenerate the
levels and the balance table:

    tools/balance/calibrate.py --tool BUILD/tools/balance/balance_table
    tools/levelgen/levelgen.py
    BUILD/tools/balance/balance_table > docs/balance.md   (keep the page's introduction)

A level whose reference does not clearly out-jump the previous profile is reported; raise its
reference (levels.json) and run again. The first level's gap is cleared by the first vehicle on a
fresh store with any boost policy.
"""

import argparse
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LEVELS = os.path.normpath(os.path.join(HERE, "../levelgen/levels.json"))
LEVELGEN = os.path.normpath(os.path.join(HERE, "../levelgen/levelgen.py"))
# Metres between a jump and the platform's edge, on either side: a cleared gap lands this far on.
MARGIN = 4.0
# Metres from a vehicle's origin to its nose (the longest, the Pickup's 2.6 m), on to the finish gate
# (1 m past the platform's edge) and the climb of front wheels that catch the edge: a jump whose origin
# comes down this close short of the edge may still finish.
NOSE_AND_GATE = 6.0
# The gap while measuring: longer than any jump, so every jump comes down to y = 0 over the pit.
MEASURE_GAP = 1000


def jump(tool, level, profile, policy="full"):
    out = subprocess.run([tool, "--run", str(level), str(profile["vehicle"]), str(profile["engine"]),
                          str(profile["boost"]), str(profile["bonus"]), policy], check=True, capture_output=True,
                         text=True).stdout
    return float(re.search(r"jump ([0-9.]+) m", out).group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", required=True, help="the balance_table executable")
    args = parser.parse_args()
    with open(LEVELS) as f:
        data = json.load(f)
    levels = data["levels"]
    for level in levels:
        level["gap"]["length"] = MEASURE_GAP
    with open(LEVELS, "w") as f:
        json.dump(data, f, indent=1)
    subprocess.run([sys.executable, LEVELGEN, "--no-pictures"], check=True, stdout=subprocess.DEVNULL)
    ok = True
    gaps = []
    for n, level in enumerate(levels, 1):
        if n == 1:
            # The first level opens to a fresh store whatever the player does with the boost.
            reach = min(jump(args.tool, n, level["reference"], p) for p in ("none", "full", "bursts"))
            gaps.append(round(reach - 2 * MARGIN))
            print(f"level {n}: the shortest reference jump is {reach:.1f} m, gap {gaps[-1]} m")
            continue
        reach = jump(args.tool, n, level["reference"])
        previous = jump(args.tool, n, levels[n - 2]["reference"])
        # A short jump that lands at the far wall's lip still puts the nose through the finish gate.
        gap = round(max((reach + previous) / 2, previous + MARGIN + NOSE_AND_GATE))
        if reach - gap < MARGIN:
            ok = False
            gaps.append(round(reach - MARGIN))
            print(f"level {n}: reference jumps {reach:.1f} m, previous profile {previous:.1f} m: raise the reference")
        else:
            gaps.append(gap)
            print(f"level {n}: reference jumps {reach:.1f} m, previous profile {previous:.1f} m, gap {gaps[-1]} m")
    for level, gap in zip(levels, gaps):
        level["gap"]["length"] = gap
    with open(LEVELS, "w") as f:
        json.dump(data, f, indent=1)
    subprocess.run([sys.executable, LEVELGEN, "--no-pictures"], check=True, stdout=subprocess.DEVNULL)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
