#!/usr/bin/env python3
"""Runs spirocut-gcode's programs through LinuxCNC's interpreter (rs274) and checks what a
machine would do with them.

For every job in the table below the program is written by spirocut-gcode from a settings
file, read by rs274, and then:
  - rs274 must read the whole program without an error;
  - every arc must be about the thread centre (CX, CY), start and end on the same radius;
  - the arcs' sense must be the one the job asks for;
  - the tool's lowest point on the arcs must be the thread bottom CZ - L (within a pitch);
  - no rapid may run below the top of the work CZ inside the thread's major diameter.
An internal thread's job ([Machining] ThreadType=1) is checked as its path is made instead:
  - every helical arc is about (CX, CY) on the path radius D/2 + H/8 - TD/2, rising; the
    others are the half circles in and out, at constant height, between the hole's axis and
    the helix, about the point halfway between them, in the helix's sense;
  - the helix reaches down to the thread bottom CZ - L and up to at least P/N/2 above CZ;
  - the feed into the hole runs down its axis, and no rapid runs below clearance height
    except along the axis, nor below CZ at all.
A job with a cutting strategy (any [Machining] Hand, Direction, RadialPasses or SpringPass)
is checked for the table of thread, hand and direction instead:
  - every arc about (CX, CY) is a helix arc in the expected sense (G2 or G3) travelling the
    expected way (up or down), on one of the passes' radii r0 + (rf - r0) sqrt(i/n), the
    passes shallow to deep and the last (and the spring pass) on rf;
  - every other arc is level and lies between the helix and the outside (external) or the
    axis (internal), touching the helix: the tool never goes beyond the pass's radius;
  - the helix reaches the thread bottom CZ - L and at least the top of the thread;
  - every rapid below clearance height runs along the hole's axis (internal) or outside the
    stud at D/2 + TD/2 + 1 mm or more (external).

The programs of the controller presets (--set Controller=N) for LinuxCNC, GRBL and Mach are
checked the same way: rs274 reads I and J as all three do (the centre minus the arc's start
unless G90.1 is in effect). A program whose arcs that reading misplaces is run too: rs274 takes
it, cuts around other centres, and spirocut-gcode --check must say so.

Usage: rs274_check.py SPIROCUT_GCODE RS274
Prints one line per job and a closing "N passed, N failed" line; exits 1 when any failed.
"""

import math
import sys
import tempfile

from rs274_home import Tally, canon_calls, moves, write_program, written_program


# rs274 prints four decimals.
TOLERANCE = 0.0006

# name, settings file text, expected arc rotation (-1 clockwise, 1 anticlockwise),
# extra command-line arguments
JOBS = [
    ("first start: Absolute with G90.1", "", -1, []),
    (
        "C-P1 without mode codes",
        "[ThreadMill]\nUse G90.1=0\n[ExternalThread]\nCentreType=1\n",
        -1,
        [],
    ),
    (
        "C-P1 with G91.1",
        "[ThreadMill]\nUse G90.1=1\n[ExternalThread]\nCentreType=1\n",
        -1,
        [],
    ),
    (
        "two starts, M16x2, medium fit, off centre",
        "[ThreadMill]\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\nCZ=-1.8\n"
        "D=16\nP=2\nN=2\nL=8\nSA=-90\nCentreType=1\n[GCode]\nHeader=M3 S12000\n",
        -1,
        ["--fit", "2"],
    ),
    (
        "three starts, M20x1.5 lead 4.5, Absolute",
        "[ThreadMill]\ntoolD=10\ntoolD1=7\ntoolL=20\ntoolL1=1\n[ExternalThread]\n"
        "D=20\nP=4.5\nN=3\nL=12\nG=1\nF=200\nSA=30\n",
        -1,
        ["--fit", "3"],
    ),
    (
        "internal M12x1.75, Absolute with G90.1",
        "[ExternalThread]\nD=12\nP=1.75\nL=10\n[Machining]\nThreadType=1\n",
        1,
        [],
    ),
    (
        "internal M12x1.75 medium fit, C-P1 with G91.1",
        "[ThreadMill]\nUse G90.1=1\n[ExternalThread]\nD=12\nP=1.75\nL=10\nCentreType=1\n"
        "[Machining]\nThreadType=1\n",
        1,
        ["--fit", "2"],
    ),
    (
        "internal two starts, M16 lead 4, off centre, C-P1 without mode codes",
        "[ThreadMill]\nUse G90.1=0\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\n"
        "CZ=-1.8\nD=16\nP=4\nN=2\nL=8\nSA=-90\nCentreType=1\n[Machining]\nThreadType=1\n",
        1,
        ["--fit", "3"],
    ),
    (
        "external right climb, 3 passes and a spring pass, M16 lead 4, 2 starts, C-P1",
        "[ThreadMill]\nUse G90.1=0\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\n"
        "CZ=-1.8\nD=16\nP=4\nN=2\nL=8\nSA=-90\nCentreType=1\n[Machining]\nThreadType=0\n"
        "Hand=0\nDirection=0\nRadialPasses=3\nSpringPass=1\n",
        -1,
        [],
    ),
    (
        "external right climb, 3 passes and a spring pass, M12x1.75, Absolute",
        "[ExternalThread]\nD=12\nP=1.75\nL=10\nSA=30\n[Machining]\nThreadType=0\nHand=0\n"
        "Direction=0\nRadialPasses=3\nSpringPass=1\n",
        -1,
        [],
    ),
    (
        "external right conventional, 3 passes and a spring pass, M16 lead 4, 2 starts, C-P1",
        "[ThreadMill]\nUse G90.1=0\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\n"
        "CZ=-1.8\nD=16\nP=4\nN=2\nL=8\nSA=-90\nCentreType=1\n[Machining]\nThreadType=0\n"
        "Hand=0\nDirection=1\nRadialPasses=3\nSpringPass=1\n",
        1,
        [],
    ),
    (
        "external right conventional, 3 passes and a spring pass, M12x1.75, Absolute",
        "[ExternalThread]\nD=12\nP=1.75\nL=10\nSA=30\n[Machining]\nThreadType=0\nHand=0\n"
        "Direction=1\nRadialPasses=3\nSpringPass=1\n",
        1,
        [],
    ),
    (
        "external left climb, 3 passes and a spring pass, M16 lead 4, 2 starts, C-P1",
        "[ThreadMill]\nUse G90.1=0\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\n"
        "CZ=-1.8\nD=16\nP=4\nN=2\nL=8\nSA=-90\nCentreType=1\n[Machining]\nThreadType=0\n"
        "Hand=1\nDirection=0\nRadialPasses=3\nSpringPass=1\n",
        -1,
        [],
    ),
    (
        "external left climb, 3 passes and a spring pass, M12x1.75, Absolute",
        "[ExternalThread]\nD=12\nP=1.75\nL=10\nSA=30\n[Machining]\nThreadType=0\nHand=1\n"
        "Direction=0\nRadialPasses=3\nSpringPass=1\n",
        -1,
        [],
    ),
    (
        "external left conventional, 3 passes and a spring pass, M16 lead 4, 2 starts, C-P1",
        "[ThreadMill]\nUse G90.1=0\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\n"
        "CZ=-1.8\nD=16\nP=4\nN=2\nL=8\nSA=-90\nCentreType=1\n[Machining]\nThreadType=0\n"
        "Hand=1\nDirection=1\nRadialPasses=3\nSpringPass=1\n",
        1,
        [],
    ),
    (
        "external left conventional, 3 passes and a spring pass, M12x1.75, Absolute",
        "[ExternalThread]\nD=12\nP=1.75\nL=10\nSA=30\n[Machining]\nThreadType=0\nHand=1\n"
        "Direction=1\nRadialPasses=3\nSpringPass=1\n",
        1,
        [],
    ),
    (
        "internal right climb, 3 passes and a spring pass, M16 lead 4, 2 starts, C-P1",
        "[ThreadMill]\nUse G90.1=0\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\n"
        "CZ=-1.8\nD=16\nP=4\nN=2\nL=8\nSA=-90\nCentreType=1\n[Machining]\nThreadType=1\n"
        "Hand=0\nDirection=0\nRadialPasses=3\nSpringPass=1\n",
        1,
        [],
    ),
    (
        "internal right climb, 3 passes and a spring pass, M12x1.75, Absolute",
        "[ExternalThread]\nD=12\nP=1.75\nL=10\nSA=30\n[Machining]\nThreadType=1\nHand=0\n"
        "Direction=0\nRadialPasses=3\nSpringPass=1\n",
        1,
        [],
    ),
    (
        "internal right conventional, 3 passes and a spring pass, M16 lead 4, 2 starts, C-P1",
        "[ThreadMill]\nUse G90.1=0\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\n"
        "CZ=-1.8\nD=16\nP=4\nN=2\nL=8\nSA=-90\nCentreType=1\n[Machining]\nThreadType=1\n"
        "Hand=0\nDirection=1\nRadialPasses=3\nSpringPass=1\n",
        -1,
        [],
    ),
    (
        "internal right conventional, 3 passes and a spring pass, M12x1.75, Absolute",
        "[ExternalThread]\nD=12\nP=1.75\nL=10\nSA=30\n[Machining]\nThreadType=1\nHand=0\n"
        "Direction=1\nRadialPasses=3\nSpringPass=1\n",
        -1,
        [],
    ),
    (
        "internal left climb, 3 passes and a spring pass, M16 lead 4, 2 starts, C-P1",
        "[ThreadMill]\nUse G90.1=0\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\n"
        "CZ=-1.8\nD=16\nP=4\nN=2\nL=8\nSA=-90\nCentreType=1\n[Machining]\nThreadType=1\n"
        "Hand=1\nDirection=0\nRadialPasses=3\nSpringPass=1\n",
        1,
        [],
    ),
    (
        "internal left climb, 3 passes and a spring pass, M12x1.75, Absolute",
        "[ExternalThread]\nD=12\nP=1.75\nL=10\nSA=30\n[Machining]\nThreadType=1\nHand=1\n"
        "Direction=0\nRadialPasses=3\nSpringPass=1\n",
        1,
        [],
    ),
    (
        "internal left conventional, 3 passes and a spring pass, M16 lead 4, 2 starts, C-P1",
        "[ThreadMill]\nUse G90.1=0\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\n"
        "CZ=-1.8\nD=16\nP=4\nN=2\nL=8\nSA=-90\nCentreType=1\n[Machining]\nThreadType=1\n"
        "Hand=1\nDirection=1\nRadialPasses=3\nSpringPass=1\n",
        -1,
        [],
    ),
    (
        "internal left conventional, 3 passes and a spring pass, M12x1.75, Absolute",
        "[ExternalThread]\nD=12\nP=1.75\nL=10\nSA=30\n[Machining]\nThreadType=1\nHand=1\n"
        "Direction=1\nRadialPasses=3\nSpringPass=1\n",
        -1,
        [],
    ),
]

TWO_STARTS = (
    "[ThreadMill]\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\nCZ=-1.8\n"
    "D=16\nP=2\nN=2\nL=8\nSA=-90\n[GCode]\nHeader=M3 S12000\n"
)

# The presets' programs, for the first-start job and for a job of two starts.
for preset, controller in (("1", "LinuxCNC"), ("2", "GRBL"), ("4", "Mach")):
    JOBS.append(("%s preset: first start" % controller, "", -1, ["--set", "Controller=" + preset]))
    JOBS.append(
        (
            "%s preset: two starts, M16x2, medium fit, off centre" % controller,
            TWO_STARTS,
            -1,
            ["--fit", "2", "--set", "Controller=" + preset],
        )
    )

# Programs a common controller cuts around other centres: name, settings file text, and the
# check of spirocut-gcode --check that must say so.
MISREAD_JOBS = [
    (
        "P2-C without mode codes",
        "[ThreadMill]\nUse G90.1=0\n[ExternalThread]\nCentreType=4\n",
        "arcs-read-as-written",
    ),
    (
        "two starts in P2-C without mode codes",
        "[ThreadMill]\nUse G90.1=0\ntoolD=8\ntoolL=20\n[ExternalThread]\nCX=12.5\nCY=-7\n"
        "CZ=-1.8\nD=16\nP=2\nN=2\nL=8\nSA=-90\nCentreType=4\n[GCode]\nHeader=M3 S12000\n",
        "arcs-read-as-written",
    ),
]

def settings_value(text, key, default):
    for line in text.splitlines():
        name, _, value = line.partition("=")
        if name.strip().lower() == key.lower() and value.strip():
            return float(value)
    return default


def uneven_arc(move):
    """An arc that does not end on the radius it starts on."""
    r_start, r_end = move.radii()
    if abs(r_start - r_end) > 2 * TOLERANCE:
        return ["arc radius %.4f to %.4f" % (r_start, r_end)]
    return []


def check_job(gcode, rs274, folder, name, settings, rotation, extra):
    try:
        calls = canon_calls(rs274, folder, written_program(gcode, folder, "job", settings, extra))
    except RuntimeError as error:
        return [str(error)]
    problems = []

    cx = settings_value(settings, "CX", 0.0)
    cy = settings_value(settings, "CY", 0.0)
    cz = settings_value(settings, "CZ", 0.0)
    d = settings_value(settings, "D", 12.0)
    tool_l = settings_value(settings, "toolL", 12.5)
    length = min(settings_value(settings, "L", 10.0), tool_l)
    pitch = settings_value(settings, "P", 1.0)

    strategy = any(
        settings_value(settings, key, default) != default
        for key, default in (("Hand", 0.0), ("Direction", 0.0), ("RadialPasses", 1.0), ("SpringPass", 0.0))
    )
    if strategy:
        return problems + check_strategy(calls, settings, rotation, cx, cy, cz, length, pitch)
    if settings_value(settings, "ThreadType", 0.0) == 1.0:
        return problems + check_internal(calls, settings, rotation, cx, cy, cz, length, pitch)

    arcs = 0
    lowest = math.inf
    for move in moves(calls):
        position, end = move.start, move.end
        if move.kind == "STRAIGHT_TRAVERSE":
            if position is not None:
                inside = math.hypot(end[0] - cx, end[1] - cy) < d / 2
                if inside and min(end[2], position[2]) < cz - TOLERANCE:
                    problems.append("rapid into the work to %s" % (end,))
        elif move.kind == "ARC_FEED":
            centre = move.centre
            turn = move.turning
            arcs += 1
            if abs(centre[0] - cx) > TOLERANCE or abs(centre[1] - cy) > TOLERANCE:
                problems.append("arc about %s, not the thread centre" % (centre,))
            if turn != rotation:
                problems.append("arc turning %d, expected %d" % (turn, rotation))
            problems += uneven_arc(move)
            lowest = min(lowest, end[2])
    if arcs == 0:
        problems.append("no arc at all")
    elif abs(lowest - (cz - length)) > pitch:
        problems.append("lowest arc point %.4f, thread bottom %.4f" % (lowest, cz - length))
    return problems


def check_misread(gcode, rs274, folder, settings, check_id):
    """rs274 takes the program whole and cuts some arc about another centre; --check says so."""
    program_path, status, errors = write_program(gcode, folder, "job", settings, ["--check"])
    problems = []
    if status != 3 or ("check %s: " % check_id) not in errors:
        problems.append("spirocut-gcode --check ended with %d without check %s: %s"
                        % (status, check_id, errors))
    try:
        calls = canon_calls(rs274, folder, program_path)
    except RuntimeError as error:
        problems.append(str(error))
        return problems
    cx = settings_value(settings, "CX", 0.0)
    cy = settings_value(settings, "CY", 0.0)
    arcs = elsewhere = 0
    for move in moves(calls):
        if move.kind == "ARC_FEED":
            arcs += 1
            if abs(move.centre[0] - cx) > TOLERANCE or abs(move.centre[1] - cy) > TOLERANCE:
                elsewhere += 1
    if arcs == 0 or elsewhere == 0:
        problems.append("%d of %d arcs about other centres: the misreading did not show"
                        % (elsewhere, arcs))
    return problems


def check_internal(calls, settings, rotation, cx, cy, cz, length, lead):
    """The internal thread's path: see the module's description."""
    problems = []
    d = settings_value(settings, "D", 12.0)
    starts = settings_value(settings, "N", 1.0)
    tool_d = settings_value(settings, "toolD", 6.35)
    tool_l1 = settings_value(settings, "toolL1", 1.5)
    clearance = cz + settings_value(settings, "G", 2.0) + tool_l1
    pitch = lead / starts
    radius = d / 2 + 0.866025404 * pitch / 8 - tool_d / 2

    def on_axis(point):
        return math.hypot(point[0] - cx, point[1] - cy) < TOLERANCE

    helix_arcs = half_circles = 0
    lowest = highest = None
    for move in moves(calls):
        position, end = move.start, move.end
        if move.kind == "STRAIGHT_TRAVERSE":
            if position is not None:
                low = min(end[2], position[2])
                if low < cz - TOLERANCE:
                    problems.append("rapid below the top of the work to %s" % (end,))
                elif low < clearance - TOLERANCE and not (on_axis(end) and on_axis(position)):
                    problems.append("rapid below clearance height off the axis to %s" % (end,))
        elif move.kind == "STRAIGHT_FEED":
            if not (on_axis(end) and on_axis(position)):
                problems.append("straight feed off the hole's axis to %s" % (end,))
        elif move.kind == "ARC_FEED":
            centre = move.centre
            if move.turning != rotation:
                problems.append("arc turning %d, expected %d" % (move.turning, rotation))
            problems += uneven_arc(move)
            r_end = move.radii()[1]
            if abs(centre[0] - cx) <= TOLERANCE and abs(centre[1] - cy) <= TOLERANCE:
                helix_arcs += 1
                if abs(r_end - radius) > 2 * TOLERANCE:
                    problems.append("helix on radius %.4f, not %.4f" % (r_end, radius))
                if not end[2] > position[2]:
                    problems.append("helix arc not rising to %s" % (end,))
                lowest = position[2] if lowest is None else min(lowest, position[2])
                highest = end[2] if highest is None else max(highest, end[2])
            else:
                half_circles += 1
                rim = end if on_axis(position) else position
                if not (on_axis(position) or on_axis(end)):
                    problems.append("arc about %s neither from nor to the axis" % (centre,))
                if abs(end[2] - position[2]) > TOLERANCE:
                    problems.append("half circle not level, to %s" % (end,))
                halfway = ((cx + rim[0]) / 2, (cy + rim[1]) / 2)
                if math.hypot(centre[0] - halfway[0], centre[1] - halfway[1]) > 2 * TOLERANCE:
                    problems.append("half circle about %s, not halfway" % (centre,))
                if abs(math.hypot(rim[0] - cx, rim[1] - cy) - radius) > 2 * TOLERANCE:
                    problems.append("half circle ends off the helix at %s" % (rim,))
    if helix_arcs == 0:
        problems.append("no helical arc at all")
        return problems
    if half_circles != 2 * starts:
        problems.append("%d half circles for %d starts" % (half_circles, starts))
    if abs(lowest - (cz - length)) > TOLERANCE:
        problems.append("helix bottom %.4f, thread bottom %.4f" % (lowest, cz - length))
    if highest < cz + pitch / 2 - TOLERANCE:
        problems.append("helix top %.4f, below CZ + p/2 = %.4f" % (highest, cz + pitch / 2))
    return problems


def check_strategy(calls, settings, rotation, cx, cy, cz, length, lead):
    """A job with a cutting strategy: see the module's description."""
    problems = []
    internal = settings_value(settings, "ThreadType", 0.0) == 1.0
    left = settings_value(settings, "Hand", 0.0) == 1.0
    d = settings_value(settings, "D", 12.0)
    starts = settings_value(settings, "N", 1.0)
    tool_d = settings_value(settings, "toolD", 6.35)
    tool_l1 = settings_value(settings, "toolL1", 1.5)
    passes = int(settings_value(settings, "RadialPasses", 1.0))
    spring = settings_value(settings, "SpringPass", 0.0) == 1.0
    clearance = cz + settings_value(settings, "G", 2.0) + tool_l1
    pitch = lead / starts
    if internal:
        final = d / 2 + 0.866025404 * pitch / 8 - tool_d / 2
        touch = (d - 1.082532 * pitch - tool_d) / 2
    else:
        final = d / 2 + tool_d / 2 - 7 * lead * 0.866025404 / (starts * 8)
        touch = (d + tool_d) / 2
    radii = [touch + (final - touch) * math.sqrt(i / passes) for i in range(1, passes + 1)]
    if spring:
        radii.append(final)
    # A right-hand helix rises as it turns anticlockwise.
    up = (rotation == 1) != left
    outside = d / 2 + tool_d / 2 + 1

    def distance(point):
        return math.hypot(point[0] - cx, point[1] - cy)

    pass_index = 0
    helix_arcs = others = 0
    lowest = highest = None
    for move in moves(calls):
        position, end = move.start, move.end
        if move.kind == "STRAIGHT_TRAVERSE":
            if position is not None and min(end[2], position[2]) < clearance - TOLERANCE:
                for point in (position, end):
                    clear = distance(point) < TOLERANCE if internal else distance(point) >= outside - TOLERANCE
                    if not clear:
                        problems.append("rapid below clearance height at %s" % (point,))
        elif move.kind == "STRAIGHT_FEED":
            if position is not None and end[2] < clearance - TOLERANCE:
                for point in (position, end):
                    if internal and distance(point) > radii[pass_index] + 2 * TOLERANCE:
                        problems.append("feed beyond the pass's radius at %s" % (point,))
                    if not internal and distance(point) < radii[pass_index] - 2 * TOLERANCE:
                        problems.append("feed inside the pass's radius at %s" % (point,))
        elif move.kind == "ARC_FEED":
            centre = move.centre
            turn = move.turning
            problems += uneven_arc(move)
            r_end = move.radii()[1]
            if abs(centre[0] - cx) <= TOLERANCE and abs(centre[1] - cy) <= TOLERANCE:
                helix_arcs += 1
                if turn != rotation:
                    problems.append("helix arc turning %d, expected %d" % (turn, rotation))
                if (end[2] > position[2]) != up:
                    problems.append("helix arc travelling the wrong way to %s" % (end,))
                while pass_index < len(radii) and abs(r_end - radii[pass_index]) > 2 * TOLERANCE:
                    pass_index += 1
                if pass_index == len(radii):
                    problems.append("helix on radius %.4f, not the next pass's" % r_end)
                    pass_index = len(radii) - 1
                low, high = min(end[2], position[2]), max(end[2], position[2])
                lowest = low if lowest is None else min(lowest, low)
                highest = high if highest is None else max(highest, high)
            else:
                others += 1
                if abs(end[2] - position[2]) > TOLERANCE:
                    problems.append("entry or exit arc not level, to %s" % (end,))
                # The arc meets the helix at its end nearer the helix, on a pass's radius;
                # its farthest (internal) or nearest (external) point from the axis
                # must not go beyond it.
                reach = math.hypot(centre[0] - cx, centre[1] - cy)
                if internal:
                    rim = max(distance(position), distance(end))
                    beyond = reach + r_end > rim + 2 * TOLERANCE
                else:
                    rim = min(distance(position), distance(end))
                    beyond = reach - r_end < rim - 2 * TOLERANCE
                if beyond:
                    problems.append("arc beyond the helix's radius about %s" % (centre,))
                if not any(abs(rim - r) <= 2 * TOLERANCE for r in radii):
                    problems.append("arc meets no pass's radius: %.4f" % rim)
    if helix_arcs == 0:
        problems.append("no helical arc at all")
        return problems
    if abs(radii[pass_index] - final) > 2 * TOLERANCE:
        problems.append("the passes end on pass %d of %d" % (pass_index + 1, len(radii)))
    if others != 2 * starts * len(radii) and internal:
        problems.append("%d half circles for %d starts in %d passes" % (others, starts, len(radii)))
    if abs(lowest - (cz - length)) > (TOLERANCE if internal or up else lead):
        problems.append("helix bottom %.4f, thread bottom %.4f" % (lowest, cz - length))
    if highest < cz - TOLERANCE:
        problems.append("helix top %.4f below the top of the thread %.4f" % (highest, cz))
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    gcode, rs274 = sys.argv[1], sys.argv[2]
    tally = Tally()
    with tempfile.TemporaryDirectory() as folder:
        for name, settings, rotation, extra in JOBS:
            tally.record(name, check_job(gcode, rs274, folder, name, settings, rotation, extra))
        for name, settings, check_id in MISREAD_JOBS:
            tally.record("misread and flagged: " + name,
                         check_misread(gcode, rs274, folder, settings, check_id))
    return tally.status()


if __name__ == "__main__":
    sys.exit(main())
