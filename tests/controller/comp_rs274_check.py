#!/usr/bin/env python3
"""Runs spirocut-gcode's programs with cutter compensation (CutterComp=1) through LinuxCNC's
interpreter (rs274) with a tool table, and checks that the D register moves the cut as the
program's opening comment says.

For every job in the table below (both thread types, both hands, both directions, 1 and 3
starts, 1 pass and 3 passes with a spring pass, absolute and incremental arc centres) the
program is written twice, without and with compensation, and read by rs274:
  - the program without compensation, without a tool table;
  - the compensated one with tool 1 of diameter 0: rs274 must read it whole, and its arcs
    must be the uncompensated program's arcs, one for one;
  - the compensated one with tool 1 of diameter 0.04 mm: rs274 must read it whole, and every
    helix arc (an arc about the thread centre) must be the uncompensated one's, with its
    radius 0.02 mm larger on an external thread and 0.02 mm smaller on an internal one (away
    from the material), ending at the same height in the same sense.
Without an INI file rs274 reads the table's diameters in inches; the table says 0.04 / 25.4.

Usage: comp_rs274_check.py SPIROCUT_GCODE RS274
Prints one line per job and a closing "N passed, N failed" line; exits 1 when any failed.
"""

import math
import sys
import tempfile

from rs274_home import Tally, canon_calls, moves, tool_table_line, written_program


# rs274 prints four decimals.
TOLERANCE = 0.0006
WEAR_DIAMETER = 0.04  # mm

M16 = "[ThreadMill]\ntoolN=1\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\nCZ=-1.8\nD=16\nL=8\nSA=-90\n"
M12 = "[ThreadMill]\ntoolN=1\n[ExternalThread]\nD=12\nP=1.75\nL=10\nSA=30\n"


def jobs():
    """name, settings text, CX, CY, internal"""
    table = []
    for internal in (False, True):
        for hand in (0, 1):
            for direction in (0, 1):
                for starts, passes, notation in ((1, 1, 0), (3, 3, 1)):
                    base = M12 if starts == 1 else M16
                    text = base
                    if starts == 3:
                        text += "P=4.5\nN=3\n"
                    text += "CentreType=%d\n" % notation
                    if notation:
                        text = text.replace("[ThreadMill]\n", "[ThreadMill]\nUse G90.1=1\n")
                    text += "[Machining]\nThreadType=%d\nHand=%d\nDirection=%d\n" % (
                        1 if internal else 0, hand, direction)
                    if passes > 1:
                        text += "RadialPasses=3\nSpringPass=1\n"
                    name = "%s %s %s, %d start%s, %s, %s" % (
                        "internal" if internal else "external",
                        "left" if hand else "right",
                        "conventional" if direction else "climb",
                        starts, "s" if starts > 1 else "",
                        "3 passes and a spring pass" if passes > 1 else "1 pass",
                        "C-P1 with G91.1" if notation else "Absolute")
                    cx = 12.5 if starts == 3 else 0.0
                    cy = -7.0 if starts == 3 else 0.0
                    table.append((name, text, cx, cy, internal))
    return table


def read_arcs(rs274, folder, program_path, diameter):
    """The arcs rs274 cuts, each (start, end, centre, rotation), with tool 1 of the diameter
    (mm) in the table, or without a table."""
    table = None if diameter is None else [tool_table_line(1, diameter)]
    return [(move.start, move.end, move.centre, move.turning)
            for move in moves(canon_calls(rs274, folder, program_path, table))
            if move.kind == "ARC_FEED"]


def radius(point, centre):
    return math.hypot(point[0] - centre[0], point[1] - centre[1])


def close(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


def check_job(gcode, rs274, folder, settings, cx, cy, internal):
    plain = read_arcs(rs274, folder, written_program(gcode, folder, "plain", settings), None)
    program = written_program(gcode, folder, "comp", settings, ["--set", "CutterComp=1"])
    problems = []

    unworn = read_arcs(rs274, folder, program, 0.0)
    if len(unworn) != len(plain):
        problems.append("diameter 0: %d arcs, %d without compensation" % (len(unworn), len(plain)))
    for k, (a, b) in enumerate(zip(unworn, plain)):
        if not (close(a[0], b[0]) and close(a[1], b[1]) and close(a[2], b[2]) and a[3] == b[3]):
            problems.append("diameter 0: arc %d is %s, without compensation %s" % (k + 1, a, b))

    def helix(arcs):
        return [a for a in arcs if close(a[2], (cx, cy))]

    worn = helix(read_arcs(rs274, folder, program, WEAR_DIAMETER))
    expected = helix(plain)
    if not expected:
        problems.append("no helix arc at all")
    if len(worn) != len(expected):
        problems.append("diameter %.2f: %d helix arcs, %d without compensation"
                        % (WEAR_DIAMETER, len(worn), len(expected)))
    shift = -WEAR_DIAMETER / 2 if internal else WEAR_DIAMETER / 2
    for k, (a, b) in enumerate(zip(worn, expected)):
        for point_a, point_b in ((a[0], b[0]), (a[1], b[1])):
            moved = radius(point_a, a[2]) - radius(point_b, b[2])
            if abs(moved - shift) > 2 * TOLERANCE:
                problems.append("helix arc %d moved %.4f mm, not %.4f" % (k + 1, moved, shift))
                break
        if abs(a[1][2] - b[1][2]) > TOLERANCE or a[3] != b[3]:
            problems.append("helix arc %d ends at Z%.4f turning %d, not Z%.4f turning %d"
                            % (k + 1, a[1][2], a[3], b[1][2], b[3]))
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    gcode, rs274 = sys.argv[1], sys.argv[2]
    tally = Tally()
    with tempfile.TemporaryDirectory() as folder:
        for name, settings, cx, cy, internal in jobs():
            try:
                problems = check_job(gcode, rs274, folder, settings, cx, cy, internal)
            except RuntimeError as error:
                problems = [str(error)]
            tally.record(name, problems)
    return tally.status()


if __name__ == "__main__":
    sys.exit(main())
