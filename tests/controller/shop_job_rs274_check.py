#!/usr/bin/env python3
"""Runs the program a job shop would send to a Haas-style control through LinuxCNC's
interpreter (rs274) with a tool table that carries the tool's length and its wear: six
1/2-13 UNC-2B holes on a bolt circle, in inches, with the start block, cutting data and cutter
compensation under the Fanuc / Haas preset, framed as program O1234.

For the job, with the thread 0.75 in deep and the wear 0, 0.002 in and -0.002 in:
  - the program is framed: "%" first, then "O1234 (...)", and "%" last; rs274 reads it whole;
  - after the tool change the first move goes across to the first hole in X and Y alone, at
    the height the tool stands at; then the length offset of the table's tool is applied and
    the tool comes straight down over that hole;
  - in every hole the cutter's point, TL1 above the tool's end the offset measures to, reaches
    the thread's full depth (the hole's top less 0.75 in), and no lower;
  - the incremental arcs end where the positions of the same job written with absolute arc
    centres (LinuxCNC) lie, within 0.00005 in: nothing accumulates over the turns.

Usage: shop_job_rs274_check.py SPIROCUT_GCODE RS274
Prints one line per case and a closing "N passed, N failed" line; exits 1 when any failed.
"""

import math
import sys
import tempfile

from rs274_home import MM_PER_INCH, Tally, canon_calls, moves, tool_table_line, written_program

TL1 = 0.03
DEPTH = 0.75
LENGTH_MM = 101.6
TOOL = 7
HOLES = [(1.5 * math.cos(k * math.pi / 3.0), 1.5 * math.sin(k * math.pi / 3.0), 0.0)
         for k in range(6)]
SETTINGS = ("[ThreadMill]\ntoolD=0.375\ntoolD1=0.25\ntoolL=1.25\ntoolL1=%g\ntoolN=%d\n"
            "[Machining]\nUnits=1\nCutterComp=1\n"
            "[Cutting]\nTeeth=3\nVc=300\nFz=0.001\n"
            "[Program]\nStartBlock=1\nCoolant=1\nWorkOffset=1\nProgramNumber=1234\n"
            "[Holes]\n" % (TL1, TOOL) +
            "".join("Hole%d=%.4f %.4f %g\n" % (k + 1, x, y, z)
                    for k, (x, y, z) in enumerate(HOLES)))
THREAD = ["--thread", "1/2-13 UNC-2B", "--set", "L=%g" % DEPTH]


def check_wear(gcode, rs274, folder, wear_inches):
    problems = []
    path = written_program(gcode, folder, "haas", SETTINGS,
                           ["--set", "Controller=3"] + THREAD)
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    lines = text.split("\r\n")
    if lines[0] != "%" or not lines[1].startswith("O1234 (") or lines[-2:] != ["%", ""]:
        problems.append("the program is not framed by %% and O1234: %r ... %r" %
                        (lines[:2], lines[-3:]))
    table = [tool_table_line(TOOL, wear_inches * MM_PER_INCH, LENGTH_MM)]
    calls = canon_calls(rs274, folder, path, table)
    names = [call.name for call in calls]
    change = names.index("CHANGE_TOOL")
    first = next(k for k in range(change, len(calls)) if names[k] in
                 ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED", "ARC_FEED"))
    across = calls[first].numbers()
    hole = HOLES[0]
    if calls[first].name != "STRAIGHT_TRAVERSE" or abs(across[0] - hole[0]) > 0.0001 or \
            abs(across[1] - hole[1]) > 0.0001 or across[2] != 0.0:
        problems.append("the first move after the tool change is %s, not across to hole 1 at "
                        "the height the tool stands at" % calls[first].text)
    offset = calls[first + 1]
    if offset.name != "USE_TOOL_LENGTH_OFFSET" or \
            abs(float(offset.arguments.split(",")[0].split()[2]) - LENGTH_MM / MM_PER_INCH) > 1e-4:
        problems.append("the length offset does not follow the move across: %s" % offset.text)
    down = calls[first + 2].numbers() if len(calls) > first + 2 else []
    if calls[first + 2].name != "STRAIGHT_TRAVERSE" or down[:2] != across[:2] or down[2] <= 0.0:
        problems.append("the tool does not come straight down over hole 1: %s" %
                        calls[first + 2].text)

    # Each hole's lowest cutting point, the moves split at the rapids up to the safe height.
    cut = [move for move in moves(calls) if move.kind != "STRAIGHT_TRAVERSE"]
    for hx, hy, hz in HOLES:
        near = [move for move in cut if math.hypot(move.end[0] - hx, move.end[1] - hy) < 0.3]
        if not near:
            problems.append("no cut at the hole at X%.4f Y%.4f" % (hx, hy))
            continue
        lowest = min(move.end[2] for move in near) + TL1
        if abs(lowest - (hz - DEPTH)) > 0.0001:
            problems.append("the cutter's point reaches Z%.4f at X%.4f Y%.4f, not the thread's "
                            "full depth Z%.4f" % (lowest, hx, hy, hz - DEPTH))
    return problems


def check_increments(gcode, rs274, folder):
    """The Fanuc program's arcs end where the absolute program's do."""
    plain = SETTINGS.replace("StartBlock=1", "StartBlock=0").replace("CutterComp=1",
                                                                     "CutterComp=0")
    ends = []
    for name, controller in (("incremental", "3"), ("absolute", "1")):
        path = written_program(gcode, folder, name, plain, ["--set", "Controller=" + controller]
                               + THREAD)
        ends.append([move.end for move in moves(canon_calls(rs274, folder, path))
                     if move.kind == "ARC_FEED"])
    problems = []
    if len(ends[0]) != len(ends[1]) or not ends[0]:
        return ["%d arcs incremental, %d absolute" % (len(ends[0]), len(ends[1]))]
    worst = max(abs(a - b) for one, other in zip(*ends) for a, b in zip(one, other))
    if worst > 0.00005:
        problems.append("the incremental arcs end up to %.5f in from the absolute ones" % worst)
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    gcode, rs274 = sys.argv[1], sys.argv[2]
    tally = Tally()
    with tempfile.TemporaryDirectory() as folder:
        for wear in (0.0, 0.002, -0.002):
            try:
                problems = check_wear(gcode, rs274, folder, wear)
            except (RuntimeError, ValueError, StopIteration, IndexError) as error:
                problems = [str(error) or type(error).__name__]
            tally.record("six 1/2-13 UNC-2B holes under Fanuc / Haas, wear %+.3f in" % wear,
                         problems)
        try:
            problems = check_increments(gcode, rs274, folder)
        except RuntimeError as error:
            problems = [str(error)]
        tally.record("the incremental arcs against the absolute ones", problems)
    return tally.status(require_some=True)


if __name__ == "__main__":
    sys.exit(main())
