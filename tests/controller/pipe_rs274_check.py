#!/usr/bin/env python3
"""Runs programs of parallel pipe threads (ISO 228-1 G, ISO 7-1 Rp) through LinuxCNC's
interpreter (rs274) and checks the cut against the 55-degree form.

For every job in the table below spirocut-gcode writes the program of a thread callout
(--thread); rs274 must read it whole. The helix arcs of the last pass must run on the radius
the form gives: inside a hole the cutter's sharp tip reaches the fundamental triangle's apex
H/6 beyond the major diameter (H = 0.960491 P), so its centre runs on D/2 + H/6 - TD/2; around
a stud it cuts 5/6 H below the crest, on d/2 + TD/2 - 5/6 H. The aim moves that radius outward
inside a hole and inward on a stud by FitTarget/100 of half the class's pitch-diameter
tolerance. Each full turn of a helix climbs or falls one pitch, 25.4 / threads per inch.

Usage: pipe_rs274_check.py SPIROCUT_GCODE RS274
Prints one line per job and a closing "N passed, N failed" line; exits 1 when any failed.
"""

import math
import sys
import tempfile

from rs274_home import MM_PER_INCH, Tally, canon_calls, moves, written_program

# rs274 prints four decimals; the program writes five.
TOLERANCE = 0.00005 + 0.000005 + 1e-9
H_PER_PITCH = 0.960491
TOOL_D = 6.0


def jobs():
    """name, callout, internal, D (mm), threads per inch, pitch-diameter tolerance (mm) the
    aim moves into, extra settings of [Machining]"""
    return [
        ("G 1/2 internal", "G 1/2", True, 20.955, 14, 0.142, ""),
        ("G 1/2 internal, aimed 50 %, 3 passes, conventional", "G 1/2", True, 20.955, 14,
         0.142, "FitTarget=50\nRadialPasses=3\nDirection=1\n"),
        ("G 1/2 A external, aimed 100 %", "G 1/2 A", False, 20.955, 14, 0.142,
         "FitTarget=100\n"),
        ("G 1 1/4 B external, left-hand, spring pass", "G 1 1/4 B LH", False, 41.910, 11, 0.360,
         "SpringPass=1\n"),
        ("G 1/8 internal, left-hand climb", "G 1/8 LH", True, 9.728, 28, 0.107, ""),
        ("Rp 3/4, aimed 100 %", "Rp 3/4", True, 26.441, 14, 0.142, "FitTarget=100\n"),
    ]


def settings_text(extra):
    text = "[ThreadMill]\ntoolD=%r\ntoolD1=4.5\ntoolL=30\ntoolL1=1\nUse G90.1=1\n" % TOOL_D
    text += "[ExternalThread]\nCX=0\nCY=0\nCZ=0\nG=2\nL=12\nF=200\n"
    text += "[GCode]\nHeader=M3 S8000\n"
    text += "[Machining]\n" + extra
    return text


def expected_radius(internal, diameter, tpi, tolerance, extra):
    pitch = MM_PER_INCH / tpi
    H = H_PER_PITCH * pitch
    aim = 0.0
    for line in extra.splitlines():
        if line.startswith("FitTarget="):
            aim = float(line.split("=")[1]) / 100.0 * tolerance / 2.0
    # Rp's tolerance is +- T2/2 about the basic size: the aim moves into the upper half, the
    # table's tolerance given for it being T2/2.
    if internal:
        return diameter / 2.0 + H / 6.0 - TOOL_D / 2.0 + aim
    return diameter / 2.0 + TOOL_D / 2.0 - 5.0 * H / 6.0 - aim


def check_job(gcode, rs274, folder, name, callout, internal, diameter, tpi, tolerance, extra):
    program = written_program(gcode, folder, "pipe", settings_text(extra), ["--thread", callout])
    arcs = [m for m in moves(canon_calls(rs274, folder, program)) if m.kind == "ARC_FEED"]
    problems = []
    if not arcs:
        return ["no arc at all"], 0, 0.0
    # The helix's arcs: those that change Z; the last pass runs on the extreme radius.
    helix = [m for m in arcs if m.start is not None and abs(m.end[2] - m.start[2]) > 1e-6]
    radii = [max(m.radii()) for m in helix]
    final = max(radii) if internal else min(radii)
    want = expected_radius(internal, diameter, tpi, tolerance, extra)
    if abs(final - want) > TOLERANCE:
        problems.append("the last pass runs on %.5f mm, the form gives %.5f" % (final, want))
    pitch = MM_PER_INCH / tpi
    turns = 0
    for m in helix:
        if abs(m.end[0] - m.start[0]) < 1e-9 and abs(m.end[1] - m.start[1]) < 1e-9:
            turns += 1
            rise = abs(m.end[2] - m.start[2])
            if abs(rise - pitch) > 2 * 0.00005 + 1e-9:
                problems.append("a full turn climbs %.5f mm, not the pitch %.5f" % (rise, pitch))
                break
    if turns == 0:
        problems.append("no full turn of the helix")
    return problems, len(arcs), abs(final - want)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    gcode, rs274 = sys.argv[1], sys.argv[2]
    tally = Tally()
    with tempfile.TemporaryDirectory() as folder:
        for name, callout, internal, diameter, tpi, tolerance, extra in jobs():
            try:
                problems, count, worst = check_job(gcode, rs274, folder, name, callout, internal,
                                                   diameter, tpi, tolerance, extra)
            except RuntimeError as error:
                problems, count, worst = [str(error)], 0, 0.0
            tally.record(name, problems, ": %d arcs, radius off by %.5f mm" % (count, worst))
    return tally.status(require_some=True)


if __name__ == "__main__":
    sys.exit(main())
