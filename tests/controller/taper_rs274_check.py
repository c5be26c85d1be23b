#!/usr/bin/env python3
"""Runs programs of taper pipe threads (NPT and NPTF of ASME B1.20.1 / B1.20.3, R and Rc of
ISO 7-1) through LinuxCNC's interpreter (rs274) and checks their conical helix; checks the GRBL
programs of the same threads against GRBL's rules.

For every size of each table, outside and inside, spirocut-gcode writes the program of the
callout (--thread) for LinuxCNC; rs274 must read it whole. Its helix is made of arcs of at most a
quarter turn whose start and end radius lie on the cone within 0.001 mm: the radius changes by
1/32 of the axial distance, growing with depth around a stud (from its small end) and shrinking
with depth in a port (from its face). Every arc advances P per turn. At the gauge plane the
cutter's flanks cross the standard's pitch diameter: the sharp tooth's tip reaches the apex of
the fundamental triangle, H/2 beyond the pitch line, so its centre runs on E/2 - H/2 + TD/2
around a stud and E/2 + H/2 - TD/2 in a port (E: E1 for NPT, the gauge diameter less 0.640327P
for ISO 7-1; H = 0.866025P for NPT, 0.960237P for ISO 7-1's taper); a tooth with a tip flat f
stands f / (2 tan(a/2)) further out (stud) or in (port).

The GRBL program of each thread is read here: no arc of two radii beyond what GRBL 1.1 takes
(0.005 mm and 0.1 %), no line over 79 characters, no G90.1, and every straight feed of the helix
ends on the cone within 0.002 mm with every chord's middle within 0.002 mm of it.

The tables' values (E1, L1 and the threads per inch from ASME B1.20.1's table of basic
dimensions; the gauge diameter, gauge length and threads per inch from ISO 7-1's table 1) are
written here again, independently of the program's tables.

Usage: taper_rs274_check.py SPIROCUT_GCODE RS274
Prints one line per job and a closing "N passed, N failed" line; exits 1 when any failed.
"""

import math
import sys
import tempfile

from rs274_home import MM_PER_INCH, Tally, canon_calls, moves, write_program, written_program

# rs274 prints four decimals; the cone's own tolerance is 0.001 mm.
CONE_TOLERANCE = 0.001
GRBL_CONE_TOLERANCE = 0.002
NPT_H = 0.866025404
ISO7_H = 0.960237

# ASME B1.20.1: size, threads per inch, E1 (inch), L1 (inch).
NPT = [
    ("1/16", 27, 0.28118, 0.160), ("1/8", 27, 0.37360, 0.1615), ("1/4", 18, 0.49163, 0.2278),
    ("3/8", 18, 0.62701, 0.240), ("1/2", 14, 0.77843, 0.320), ("3/4", 14, 0.98887, 0.339),
    ("1", 11.5, 1.23863, 0.400), ("1 1/4", 11.5, 1.58338, 0.420),
    ("1 1/2", 11.5, 1.82234, 0.420), ("2", 11.5, 2.29627, 0.436), ("2 1/2", 8, 2.76216, 0.682),
    ("3", 8, 3.38850, 0.766), ("3 1/2", 8, 3.88881, 0.821), ("4", 8, 4.38712, 0.844),
]
# ISO 7-1, table 1: size, threads per inch, gauge diameter (mm), gauge length (mm).
ISO7 = [
    ("1/16", 28, 7.723, 4.0), ("1/8", 28, 9.728, 4.0), ("1/4", 19, 13.157, 6.0),
    ("3/8", 19, 16.662, 6.4), ("1/2", 14, 20.955, 8.2), ("3/4", 14, 26.441, 9.5),
    ("1", 11, 33.249, 10.4), ("1 1/4", 11, 41.910, 12.7), ("1 1/2", 11, 47.803, 12.7),
    ("2", 11, 59.614, 15.9), ("2 1/2", 11, 75.184, 17.5), ("3", 11, 87.884, 20.6),
    ("4", 11, 113.030, 25.4),
]


class Thread:
    """A taper thread of one size: its callout, pitch, pitch diameter at the gauge plane and
    the gauge plane's depth below CZ (mm), its form's H per pitch and flank angle."""

    def __init__(self, name, callout, internal, pitch, pitch_diameter, gauge_depth, h, angle):
        self.name = name
        self.callout = callout
        self.internal = internal
        self.pitch = pitch
        self.pitch_diameter = pitch_diameter
        self.gauge_depth = 0.0 if internal else gauge_depth
        self.h = h
        self.angle = angle

    def tool_diameter(self):
        # Inside, a tool that fits the smallest port; outside, any.
        if self.internal:
            return min(6.0, round(0.5 * (self.pitch_diameter - self.pitch), 1))
        return 6.0

    def gauge_radius(self, tool, tip_flat):
        """The cutter's centre at the gauge plane."""
        H = self.h * self.pitch
        beyond = tip_flat / (2.0 * math.tan(math.radians(self.angle / 2.0)))
        if self.internal:
            return self.pitch_diameter / 2.0 + H / 2.0 - tool / 2.0 - beyond
        return self.pitch_diameter / 2.0 - H / 2.0 + tool / 2.0 + beyond

    def radius_at(self, z, cz, gauge_radius):
        """The cone through the gauge plane: 1/32 a unit of depth on the radius."""
        depth_below_gauge = (cz - z) - self.gauge_depth
        return gauge_radius + (-depth_below_gauge if self.internal else depth_below_gauge) / 32.0


def threads():
    result = []
    for size, tpi, e1, l1 in NPT:
        pitch = MM_PER_INCH / tpi
        for series in ("NPT", "NPTF"):
            for internal in (False, True):
                result.append(Thread("%s %s %s" % (size, series, "inside" if internal else
                                                   "outside"),
                                     "%s-%s %s" % (size, ("%g" % tpi), series), internal, pitch,
                                     e1 * MM_PER_INCH, l1 * MM_PER_INCH, NPT_H, 60.0))
    for size, tpi, gauge, length in ISO7:
        pitch = MM_PER_INCH / tpi
        h = 0.640327 * pitch
        result.append(Thread("R %s" % size, "R %s" % size, False, pitch, gauge - h, length,
                             ISO7_H, 55.0))
        result.append(Thread("Rc %s" % size, "Rc %s" % size, True, pitch, gauge - h, length,
                             ISO7_H, 55.0))
    return result


CZ = 0.0


def settings_text(thread, extra):
    text = "[ThreadMill]\ntoolD=%r\ntoolD1=4\ntoolL=80\ntoolL1=1\n" % thread.tool_diameter()
    text += "[ExternalThread]\nCX=0\nCY=0\nCZ=%r\nG=2\nL=12\nF=200\n" % CZ
    text += "[Machining]\nThreadType=%d\n%s" % (1 if thread.internal else 0, extra)
    return text


def sweep_of(move):
    """The angle an rs274 arc turns through, radians, in its own sense."""
    a0 = math.atan2(move.start[1] - move.centre[1], move.start[0] - move.centre[0])
    a1 = math.atan2(move.end[1] - move.centre[1], move.end[0] - move.centre[0])
    sweep = (a1 - a0) if move.turning > 0 else (a0 - a1)
    while sweep <= 1e-9:
        sweep += 2.0 * math.pi
    return sweep


def check_linuxcnc(gcode, rs274, folder, thread, tip_flat, extra):
    cutting = "[Cutting]\nTipFlat=%r\n" % tip_flat if tip_flat else ""
    settings = settings_text(thread, extra) + cutting
    program = written_program(gcode, folder, "taper", settings,
                              ["--thread", thread.callout, "--set", "Controller=1"])
    arcs = [m for m in moves(canon_calls(rs274, folder, program)) if m.kind == "ARC_FEED"]
    helix = [m for m in arcs if m.start is not None and abs(m.end[2] - m.start[2]) > 1e-6]
    if not helix:
        return ["no arc of the helix"], 0.0
    want = thread.gauge_radius(thread.tool_diameter(), tip_flat)
    problems = []
    worst = 0.0
    for index, m in enumerate(helix):
        r0, r1 = m.radii()
        off0 = r0 - thread.radius_at(m.start[2], CZ, want)
        off1 = r1 - thread.radius_at(m.end[2], CZ, want)
        # Every pass runs on a cone parallel to the final one; the final pass (the last arcs,
        # every arc of a single pass) on it.
        final = not extra or index == len(helix) - 1
        off = max(abs(off0), abs(off1)) if final else abs(off1 - off0)
        worst = max(worst, off)
        sweep = sweep_of(m)
        if sweep > math.pi / 2.0 + 1e-3:
            problems.append("an arc turns %.4f rad, more than a quarter turn" % sweep)
        # P per turn: the rise against the sweep, each measured from rs274's four decimals
        # (a short piece's sweep is then known only to about 0.0003 mm over its radius).
        rise = abs(m.end[2] - m.start[2])
        if abs(rise - thread.pitch * sweep / (2.0 * math.pi)) > (
                0.00015 + thread.pitch / (2.0 * math.pi) * 0.0003 / r0):
            problems.append("an arc advances %.5f mm per turn, not P %.5f" % (
                rise / sweep * 2.0 * math.pi, thread.pitch))
    if worst > CONE_TOLERANCE:
        problems.append("an arc's end lies %.5f mm off the cone" % worst)
    return problems[:5], worst


def grbl_words(line):
    words = {}
    code = line.split("(")[0].split(";")[0].strip()
    for part in code.split():
        words.setdefault(part[0], []).append(float(part[1:]) if len(part) > 1 else 0.0)
    return code, words


def check_grbl(gcode, folder, thread):
    settings = settings_text(thread, "")
    program, status, errors = write_program(gcode, folder, "grbl", settings,
                                            ["--thread", thread.callout, "--set", "Controller=2"])
    if status != 0:
        return ["spirocut-gcode ended with status %d: %s" % (status, errors)], 0.0, 0
    want = thread.gauge_radius(thread.tool_diameter(), 0.0)
    problems = []
    position = [None, None, None]
    incremental = False
    worst = 0.0
    segments = 0
    with open(program, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        code, words = grbl_words(line)
        if len(code.replace(" ", "")) > 79:
            problems.append("a line of %d characters" % len(code))
        if "G90.1" in code or "G41" in code or "G42" in code:
            problems.append("GRBL refuses " + code)
        g = words.get("G", [])
        if 91 in g:
            incremental = True
        if 90 in g:
            incremental = False
        axes = [words.get(a, [None])[0] for a in "XYZ"]
        start = list(position)
        end = list(position)
        for i, value in enumerate(axes):
            if value is not None:
                end[i] = (start[i] + value) if incremental else value
        if any(v is not None for v in axes):
            if (2 in g or 3 in g) and None not in start:
                cx = start[0] + words["I"][0]
                cy = start[1] + words["J"][0]
                r0 = math.hypot(start[0] - cx, start[1] - cy)
                r1 = math.hypot(end[0] - cx, end[1] - cy)
                if abs(r0 - r1) > 0.005 and abs(r0 - r1) > 0.001 * r0:
                    problems.append("an arc of radii %.5f and %.5f" % (r0, r1))
            elif 1 in g and incremental and None not in start and abs(end[2] - start[2]) > 1e-9:
                # A straight feed of the helix: its end and its chord's middle on the cone.
                segments += 1
                middle = [(a + b) / 2.0 for a, b in zip(start, end)]
                for point in (end, middle):
                    off = abs(math.hypot(point[0], point[1]) -
                              thread.radius_at(point[2], CZ, want))
                    worst = max(worst, off)
            position = end
    if segments == 0:
        problems.append("no straight feed of the helix")
    if worst > GRBL_CONE_TOLERANCE:
        problems.append("a line of the helix lies %.5f mm off the cone" % worst)
    return problems[:5], worst, segments


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    gcode, rs274 = sys.argv[1], sys.argv[2]
    tally = Tally()
    worst_arc = 0.0
    worst_line = 0.0
    with tempfile.TemporaryDirectory() as folder:
        for thread in threads():
            try:
                problems, worst = check_linuxcnc(gcode, rs274, folder, thread, 0.0, "")
            except RuntimeError as error:
                problems, worst = [str(error)], 0.0
            worst_arc = max(worst_arc, worst)
            tally.record("LinuxCNC " + thread.name, problems, ": cone within %.5f mm" % worst)
            problems, worst, segments = check_grbl(gcode, folder, thread)
            worst_line = max(worst_line, worst)
            tally.record("GRBL " + thread.name, problems,
                         ": %d lines, within %.5f mm" % (segments, worst))
        # A tooth with a tip flat, and the cutting strategies, on a few sizes.
        for thread in [t for t in threads() if t.name.startswith(("1/2 NPT ", "R 1/2", "Rc 1/2",
                                                                   "2 NPT "))]:
            for label, flat, extra in (
                    ("tip flat 0.1", 0.1, ""),
                    ("3 passes, spring pass", 0.0, "RadialPasses=3\nSpringPass=1\n"),
                    ("left-hand conventional", 0.0, "Hand=1\nDirection=1\n"),
                    ("conventional", 0.0, "Direction=1\n")):
                try:
                    problems, worst = check_linuxcnc(gcode, rs274, folder, thread, flat, extra)
                except RuntimeError as error:
                    problems, worst = [str(error)], 0.0
                tally.record("LinuxCNC %s, %s" % (thread.name, label), problems,
                             ": cone within %.5f mm" % worst)
    print("largest deviation: arcs %.5f mm, GRBL lines %.5f mm" % (worst_arc, worst_line))
    return tally.status(require_some=True)


if __name__ == "__main__":
    sys.exit(main())
