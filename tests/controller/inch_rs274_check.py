#!/usr/bin/env python3
"""Runs the inch and the millimetre program of the same Unified thread through LinuxCNC's
interpreter (rs274) and checks that they make the same moves.

For every job in the table below (external and internal threads, both hands and directions,
one and two passes, the absolute and an incremental arc-centre notation) spirocut-gcode writes
the program twice from one thread callout (--thread): once for the job in millimetres, once for
the same job in inches (Units=1, every length divided by 25.4). rs274 must read both whole; the
inch program must set inch units and the millimetre one millimetres, and the moves must be the
same one for one: the same kind, each coordinate and arc centre of the inch program times 25.4
within the rounding of four decimals in inches (the program's and rs274's own print, 2 x
0.00005 inch) of the millimetre program's, and the same turning. Under an incremental
notation every arc adds its own rounded distance to the end of the one before, so the bound
grows by one rounding for each arc since the last straight move (which is absolute).

Usage: inch_rs274_check.py SPIROCUT_GCODE RS274
Prints one line per job and a closing "N passed, N failed" line; exits 1 when any failed.
"""

import sys
import tempfile

from rs274_home import MM_PER_INCH, Tally, canon_calls, moves, written_program

# Four decimals of an inch, rounded twice (the program, rs274's print), and rs274's four
# decimals of a millimetre.
TOLERANCE = 2 * 0.00005 * MM_PER_INCH + 0.00005 + 1e-9

# The lengths of every job, mm.
LENGTHS = {"toolD": 4.8, "toolD1": 3.0, "toolL": 14.0, "toolL1": 1.5, "CX": 12.7,
           "CY": -6.35, "CZ": 2.0, "G": 2.0, "L": 9.5, "F": 120.0}


def jobs():
    """name, callout, extra settings of [Machining] and [ExternalThread]"""
    return [
        ("1/4-20 UNC-2A, right climb, absolute", "1/4-20 UNC-2A", ""),
        ("1/2-13 UNC-2B, aimed 50 %, 2 passes, C-P1", "1/2-13 UNC-2B",
         "RadialPasses=2\nFitTarget=50\nCentreType=1\n"),
        ("#10-32 UNF-3A, left conventional", "#10-32 UNF-3A LH", "Direction=1\n"),
        ("3/4-16 UNF-1B, conventional, spring pass", "3/4-16 UNF-1B",
         "Direction=1\nSpringPass=1\n"),
    ]


def settings_text(inch, extra):
    scale = 1.0 / MM_PER_INCH if inch else 1.0
    tool = ["%s=%r" % (k, LENGTHS[k] * scale) for k in ("toolD", "toolD1", "toolL", "toolL1")]
    thread = ["%s=%r" % (k, LENGTHS[k] * scale) for k in ("CX", "CY", "CZ", "G", "L", "F")]
    notation = [line for line in extra.splitlines() if line.startswith("CentreType")]
    machining = [line for line in extra.splitlines() if not line.startswith("CentreType")]
    text = "[ThreadMill]\n" + "\n".join(tool) + "\nUse G90.1=1\n"
    text += "[ExternalThread]\n" + "\n".join(thread + notation) + "\n"
    text += "[GCode]\nHeader=M3 S10000\n"
    text += "[Machining]\nUnits=%d\n" % (1 if inch else 0) + "\n".join(machining) + "\n"
    return text


def write_program(gcode, folder, callout, inch, extra):
    return written_program(gcode, folder, "inch" if inch else "mm", settings_text(inch, extra),
                           ["--thread", callout])


def read_moves(rs274, folder, program_path):
    """The units rs274 set, and the moves it makes: (kind, numbers, turning)."""
    calls = canon_calls(rs274, folder, program_path)
    units = None
    for call in calls:
        if call.name == "USE_LENGTH_UNITS":
            units = call.arguments
    result = []
    for move in moves(calls):
        if move.kind == "ARC_FEED":
            # end X, Y, centre X, Y, end Z; the turning and the rotation count apart
            result.append((move.kind, [move.end[0], move.end[1], move.centre[0], move.centre[1],
                                       move.end[2]], move.turning))
        else:
            result.append((move.kind, list(move.end), 0))
    return units, result


def check_job(gcode, rs274, folder, callout, extra):
    incremental = "CentreType=" in extra and "CentreType=0" not in extra
    problems = []
    mm_units, mm_moves = read_moves(rs274, folder,
                                    write_program(gcode, folder, callout, False, extra))
    in_units, in_moves = read_moves(rs274, folder,
                                    write_program(gcode, folder, callout, True, extra))
    if mm_units != "CANON_UNITS_MM":
        problems.append("the millimetre program sets %s" % mm_units)
    if in_units != "CANON_UNITS_INCHES":
        problems.append("the inch program sets %s" % in_units)
    if not mm_moves:
        problems.append("no move at all")
    if len(mm_moves) != len(in_moves):
        problems.append("%d moves in millimetres, %d in inches" % (len(mm_moves), len(in_moves)))
    worst = 0.0
    chain = 0  # arcs since the last straight move, under an incremental notation
    for k, (a, b) in enumerate(zip(mm_moves, in_moves)):
        chain = chain + 1 if incremental and a[0] == "ARC_FEED" else 0
        bound = TOLERANCE + chain * 0.00005 * MM_PER_INCH
        if a[0] != b[0] or a[2] != b[2]:
            problems.append("move %d is %s turning %d in mm, %s turning %d in inches"
                            % (k + 1, a[0], a[2], b[0], b[2]))
            continue
        for x, y in zip(a[1], b[1]):
            worst = max(worst, abs(x - y * MM_PER_INCH))
            if abs(x - y * MM_PER_INCH) > bound:
                problems.append("move %d: %s mm against %s inch" % (k + 1, a[1], b[1]))
                break
    return problems, len(mm_moves), worst


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    gcode, rs274 = sys.argv[1], sys.argv[2]
    tally = Tally()
    with tempfile.TemporaryDirectory() as folder:
        for name, callout, extra in jobs():
            try:
                problems, count, worst = check_job(gcode, rs274, folder, callout, extra)
            except RuntimeError as error:
                problems, count, worst = [str(error)], 0, 0.0
            tally.record(name, problems, ": %d moves, largest difference %.4f mm" % (count, worst))
    return tally.status()


if __name__ == "__main__":
    sys.exit(main())
