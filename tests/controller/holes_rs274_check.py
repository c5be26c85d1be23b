#!/usr/bin/env python3
"""Reads programs of several holes through LinuxCNC's interpreter (rs274) and checks them:
  - rs274 reads the several-hole program and every hole's own program without an error;
  - between one hole comment and the next, after the move across and the move down, the
    canonical motions are exactly those of that hole's own program after its rapid to
    clearance height, and the hole's part ends with a rise to the safe height;
  - every move across from hole to hole runs at the safe height, from the safe height.

Usage: holes_rs274_check.py HOLE_PROGRAM_WRITER RS274
Prints one line per job and a closing "N passed, N failed" line; exits 1 when any failed.
"""

import os
import re
import subprocess
import sys
import tempfile

from rs274_home import MOVES, Tally, canon_calls


TOLERANCE = 0.00006  # rs274 prints four decimals
HOLE = re.compile(r'"(Hole \d+ of \d+ at [^"]*)"')


def canon(rs274, folder, program):
    """The hole comments and the moves rs274 makes of the program, in their order."""
    events = []
    for call in canon_calls(rs274, folder, os.path.join(folder, program)):
        if call.name == "COMMENT" and (m := HOLE.fullmatch(call.arguments)):
            events.append(("hole", m.group(1)))
        elif call.name in MOVES:
            events.append((call.name, call.text, call.numbers()))
    return events


def end_z(event):
    return event[2][5] if event[0] == "ARC_FEED" else event[2][2]


def check_job(rs274, folder, name):
    problems = []
    with open(os.path.join(folder, name + ".safez"), encoding="utf-8") as f:
        safe_z = float(f.read())
    events = canon(rs274, folder, name + ".ngc")
    starts = [i for i, e in enumerate(events) if e[0] == "hole"]
    if len(starts) != 10:
        return ["%d hole comments, expected 10" % len(starts)]
    # Before the first hole: only the rapid to the safe height.
    opening = events[: starts[0]]
    if len(opening) != 1 or abs(end_z(opening[0]) - safe_z) > TOLERANCE:
        problems.append("the opening does not rise to the safe height %g only" % safe_z)
    for k, begin in enumerate(starts):
        label = events[begin][1]
        number = int(label.split()[1])
        end = starts[k + 1] if k + 1 < len(starts) else len(events)
        part = events[begin + 1 : end]
        if len(part) < 3:
            problems.append("%s: %d motions" % (label, len(part)))
            continue
        across, down, rise = part[0], part[1], part[-1]
        if across[0] != "STRAIGHT_TRAVERSE" or abs(across[2][2] - safe_z) > TOLERANCE:
            problems.append("%s: the move across is not at the safe height: %s" % (label, across[1]))
        if down[0] != "STRAIGHT_TRAVERSE" or down[2][:2] != across[2][:2] or down[2][2] > safe_z + TOLERANCE:
            problems.append("%s: the move down is not straight down: %s" % (label, down[1]))
        if rise[0] != "STRAIGHT_TRAVERSE" or abs(rise[2][2] - safe_z) > TOLERANCE:
            problems.append("%s: the hole does not end at the safe height: %s" % (label, rise[1]))
        own = canon(rs274, folder, "%s.hole%d.ngc" % (name, number))
        # The hole's own program: its rapid to clearance height, then its thread.
        if abs(end_z(own[0]) - down[2][2]) > TOLERANCE:
            problems.append("%s: down to %s, its own clearance is %s" % (label, down[1], own[0][1]))
        mine = [e[1] for e in part[2:-1]]
        theirs = [e[1] for e in own[1:]]
        if mine != theirs:
            first = next((i for i, (a, b) in enumerate(zip(mine, theirs)) if a != b), min(len(mine), len(theirs)))
            problems.append(
                "%s: motion %d differs from its own program (%d against %d motions): %s / %s"
                % (label, first, len(mine), len(theirs),
                   mine[first] if first < len(mine) else "-", theirs[first] if first < len(theirs) else "-")
            )
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    writer, rs274 = sys.argv[1], sys.argv[2]
    tally = Tally()
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([writer, folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False)
        if run.returncode != 0:
            print("hole_program_writer ended with status %d: %s" % (run.returncode, run.stderr))
            return 1
        for name in run.stdout.split():
            try:
                problems = check_job(rs274, folder, name)
            except RuntimeError as error:
                problems = [str(error)]
            tally.record(name, problems)
    return tally.status(require_some=True)


if __name__ == "__main__":
    sys.exit(main())
