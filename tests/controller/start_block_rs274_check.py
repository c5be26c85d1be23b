#!/usr/bin/env python3
"""Runs spirocut-gcode's programs with a start block (StartBlock=1) through LinuxCNC's
interpreter (rs274) with a tool table, and checks what the block does.

For every job in the table below (each controller preset, both thread types, with and without
cutting data, each coolant, with and without a work offset) the program is written with the
start block and without it, and read by rs274 with tool 2 in the table:
  - rs274 must read the program with the start block whole;
  - the tool change to tool 2 and its length offset appear where the controller has them (not
    under GRBL, which refuses both), the work offset selects G54 + k - 1, the spindle starts
    clockwise at S from the cutting data (and not at all without them), the coolant comes on,
    and before the end the coolant goes off and the spindle stops;
  - every move (traverses, feeds, arcs) and every feed rate is the program's without the start
    block: the block changes nothing of the cut.
Without an INI file rs274 reads the table's diameters in inches; the table says 10 / 25.4.

Usage: start_block_rs274_check.py SPIROCUT_GCODE RS274
Prints one line per job and a closing "N passed, N failed" line; exits 1 when any failed.
"""

import re
import sys
import tempfile

from rs274_home import Tally, canon_calls, tool_table_line, written_program

PRESETS = ((0, "as set", True), (1, "LinuxCNC", True), (2, "GRBL", False),
           (3, "Fanuc / Haas", True), (4, "Mach", True))
# Three teeth at 120 m/min and 0.05 mm a tooth on a 10 mm cutter: S3820.
CUTTING = "[Cutting]\nTeeth=3\nVc=120\nFz=0.05\n"
SPEED = 3820
EXTERNAL = "[ThreadMill]\ntoolN=2\ntoolD=10\ntoolD1=7\ntoolL=20\n[ExternalThread]\nD=16\nP=2\nL=12\n"
INTERNAL = ("[ThreadMill]\ntoolN=2\ntoolD=10\ntoolD1=7\ntoolL=20\n[ExternalThread]\nD=16\nP=1.5\n"
            "L=12\n[Machining]\nThreadType=1\nRadialPasses=3\n")
CUT = re.compile(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED|SET_FEED_RATE)\(.*")
MOVE = re.compile(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\(.*")


def jobs():
    """name, settings text, preset row, cutting data, coolant, work offset"""
    table = []
    for preset in PRESETS:
        for internal in (False, True):
            for cutting, coolant, offset in ((True, 1, 2), (True, 2, 0), (False, 0, 6)):
                settings = (INTERNAL if internal else EXTERNAL) + (CUTTING if cutting else "")
                name = "%s, %s, %s, coolant %d, work offset %d" % (
                    preset[1], "internal" if internal else "external",
                    "cutting data" if cutting else "no cutting data", coolant, offset)
                table.append((name, settings, preset, cutting, coolant, offset))
    return table


def write_program(gcode, folder, settings, preset, start_block, coolant, offset):
    extra = ["--set", "Controller=%d" % preset]
    if start_block:
        extra += ["--set", "StartBlock=1", "--set", "Coolant=%d" % coolant,
                  "--set", "WorkOffset=%d" % offset]
    return written_program(gcode, folder, "block" if start_block else "plain", settings, extra)


def read_canon(rs274, folder, program_path):
    """The canonical calls rs274 makes of the program, with tool 2 of 10 mm in the table."""
    return [call.text for call in
            canon_calls(rs274, folder, program_path, [tool_table_line(2, 10.0)])]


def first(calls, prefix):
    for k, call in enumerate(calls):
        if call.startswith(prefix):
            return k
    return -1


def check_job(gcode, rs274, folder, settings, preset, cutting, coolant, offset):
    problems = []
    block = read_canon(rs274, folder, write_program(gcode, folder, settings, preset[0], True,
                                                    coolant, offset))
    plain = read_canon(rs274, folder, write_program(gcode, folder, settings, preset[0], False,
                                                    coolant, offset))
    first_move = first(block, "STRAIGHT_TRAVERSE")
    if first_move < 0:
        return ["no move at all"]
    opening, closing = block[:first_move], block[first_move:]

    def expect(calls, prefix, wanted, where):
        if (first(calls, prefix) >= 0) != wanted:
            problems.append("%s %s %s" % (where, "lacks" if wanted else "has", prefix))

    expect(opening, "SELECT_TOOL(2)", preset[2], "the opening")
    expect(opening, "CHANGE_TOOL", preset[2], "the opening")
    expect(opening, "USE_TOOL_LENGTH_OFFSET", preset[2], "the opening")
    if offset:
        expect(opening, "SET_G5X_OFFSET(%d," % offset, True, "the opening")
    expect(opening, "SET_SPINDLE_SPEED(0, %d.0000)" % SPEED, cutting, "the opening")
    expect(opening, "START_SPINDLE_CLOCKWISE", cutting, "the opening")
    expect(opening, "FLOOD_ON", coolant == 1, "the opening")
    expect(opening, "MIST_ON", coolant == 2, "the opening")
    last_cut = max(k for k, call in enumerate(closing) if MOVE.match(call))
    ending = closing[last_cut + 1:]
    expect(ending, "FLOOD_OFF", coolant != 0, "the end")
    expect(ending, "STOP_SPINDLE_TURNING", True, "the end")
    if first(ending, "STOP_SPINDLE_TURNING") > first(ending, "PROGRAM_END"):
        problems.append("the spindle stops after the program's end")

    cut_block = [call for call in block if CUT.match(call)]
    cut_plain = [call for call in plain if CUT.match(call)]
    if cut_block != cut_plain:
        for k, (a, b) in enumerate(zip(cut_block, cut_plain)):
            if a != b:
                problems.append("move %d is %s, without the start block %s" % (k + 1, a, b))
                break
        else:
            problems.append("%d moves, %d without the start block" % (len(cut_block),
                                                                      len(cut_plain)))
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    gcode, rs274 = sys.argv[1], sys.argv[2]
    tally = Tally()
    with tempfile.TemporaryDirectory() as folder:
        for name, settings, preset, cutting, coolant, offset in jobs():
            try:
                problems = check_job(gcode, rs274, folder, settings, preset, cutting, coolant,
                                     offset)
            except RuntimeError as error:
                problems = [str(error)]
            tally.record(name, problems)
    return tally.status()


if __name__ == "__main__":
    sys.exit(main())
