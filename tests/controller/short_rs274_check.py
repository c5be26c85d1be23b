#!/usr/bin/env python3
"""Reads short programs through LinuxCNC's interpreter (rs274) and checks that they cut what the
programs with everything written out cut:
  - for every job of short_program_writer's table (internal and external, 1 and 3 starts,
    passes with a spring pass, compensation on and off, a bolt circle of 8 and holes at other
    heights), rs274 reads both programs: the one written out, and the one with subprograms
    (LinuxCNC's O-word subroutine; the M98 subprogram with its G52 shift), with whole turns in
    one arc (G2 ... P<n>), or both;
  - the moves rs274 makes of the two are the same, one for one, within 0.0001 mm: each move's
    end shifted by the G52 offset in force, an arc of n whole turns taken as n turns, each
    falling by its share, and a straight move to where the tool already stands left out;
  - the short program holds what it was asked for: a call for each hole, or an arc of more
    than one turn.

Usage: short_rs274_check.py SHORT_PROGRAM_WRITER RS274
Prints one line per program and a closing "N passed, N failed" line; exits 1 when any failed.
"""

import os
import re
import subprocess
import sys
import tempfile

from rs274_home import MOVES, Tally, canon_calls, tool_table_line

# rs274 prints four decimals: two values within 0.0001 mm print at most one unit of the last
# decimal apart.
TOLERANCE = 0.0001 + 1e-9
CALL = re.compile(r"^\s*(o\d+\s+call\b|M98\b)", re.IGNORECASE)


def canon_moves(calls):
    """The moves of the canonical calls in program coordinates with the G52 (G92) shift added:
    (kind, end, centre, rotation), a whole-turn arc of n turns as n arcs of one turn, and no
    straight move that stays where the tool stands."""
    shift = (0.0, 0.0, 0.0)
    at = None
    result = []
    for call in calls:
        if call.name == "SET_G92_OFFSET":
            shift = tuple(call.numbers()[:3])
            continue
        if call.name not in MOVES:
            continue
        v = call.numbers()
        if call.name == "ARC_FEED":
            end = (v[0] + shift[0], v[1] + shift[1], v[5] + shift[2])
            centre = (v[2] + shift[0], v[3] + shift[1])
            rotation = int(v[4])
            turns = abs(rotation)
            if turns > 1:
                if at is None or abs(at[0] - end[0]) > 1e-9 or abs(at[1] - end[1]) > 1e-9:
                    raise RuntimeError("an arc of %d turns that does not end where it starts: %s"
                                       % (turns, call.text))
                for k in range(1, turns + 1):
                    z = at[2] + (end[2] - at[2]) * k / turns
                    result.append(("ARC_FEED", (end[0], end[1], z), centre, 1 if rotation > 0 else -1))
            else:
                result.append(("ARC_FEED", end, centre, rotation))
        else:
            end = (v[0] + shift[0], v[1] + shift[1], v[2] + shift[2])
            if at is not None and all(abs(a - b) <= 1e-9 for a, b in zip(at, end)):
                continue
            result.append((call.name, end, None, 0))
        at = end
    return result


def differs(a, b):
    if a[0] != b[0] or a[3] != b[3]:
        return True
    if any(abs(p - q) > TOLERANCE for p, q in zip(a[1], b[1])):
        return True
    return a[2] is not None and any(abs(p - q) > TOLERANCE for p, q in zip(a[2], b[2]))


def check(rs274, folder, name, holes, tool, holds):
    table = [tool_table_line(tool, 0.0)]
    full = canon_moves(canon_calls(rs274, folder, os.path.join(folder, name + ".full.ngc"), table))
    short_path = os.path.join(folder, name + ".short.ngc")
    short_calls = canon_calls(rs274, folder, short_path, table)
    short = canon_moves(short_calls)
    problems = []
    with open(short_path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    calls = sum(1 for line in lines if CALL.match(line))
    if "calls" in holds and calls != holes:
        problems.append("%d calls for %d holes" % (calls, holes))
    if "calls" not in holds and calls != 0:
        problems.append("%d calls where none was asked for" % calls)
    arcs = [c for c in short_calls if c.name == "ARC_FEED"]
    if "turns" in holds and not any(abs(int(c.numbers()[4])) > 1 for c in arcs):
        problems.append("no arc of several turns")
    if len(full) != len(short):
        problems.append("%d moves written out, %d in the short program" % (len(full), len(short)))
    for k, (a, b) in enumerate(zip(full, short)):
        if differs(a, b):
            problems.append("move %d differs: %s / %s" % (k + 1, a, b))
            break
    with open(os.path.join(folder, name + ".full.ngc"), encoding="utf-8") as f:
        full_lines = len(f.read().splitlines())
    return problems, " (%d lines written out, %d short)" % (full_lines, len(lines))


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    writer, rs274 = sys.argv[1], sys.argv[2]
    tally = Tally()
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([writer, folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False)
        if run.returncode != 0:
            print("short_program_writer ended with status %d: %s" % (run.returncode, run.stderr))
            return 1
        for line in run.stdout.splitlines():
            name, holes, tool, holds = line.split()
            detail = ""
            try:
                problems, detail = check(rs274, folder, name, int(holes), int(tool), holds)
            except RuntimeError as error:
                problems = [str(error)]
            tally.record(name, problems, detail)
    return tally.status(require_some=True)


if __name__ == "__main__":
    sys.exit(main())
