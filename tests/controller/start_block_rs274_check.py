#!/usr/bin/env python3
"""Runs spirocut-gcode's programs with a start block (StartBlock=1) through LinuxCNC's
interpreter (rs274) with a tool table, and checks what the block does.

For every job in the table below (each controller preset, both thread types, with and without
cutting data, each coolant, with and without a work offset, one thread and a bolt circle) the
program is written with the start block and without it, and read by rs274 with tool 2 in the
table, 10 mm across and 80 mm long:
  - rs274 must read the program with the start block whole;
  - the tool change to tool 2 appears where the controller has it (not under GRBL), the work
    offset selects G54 + k - 1, the spindle starts clockwise at S from the cutting data (and not
    at all without them), the coolant comes on, and before the end the coolant goes off and
    the spindle stops;
  - the first move after the tool change goes across in X and Y alone, to the first hole (or
    the thread's centre), at the height the tool stands at; then the length offset is applied
    (where the controller has it) on a move straight down, before any other move;
  - every feed, arc and feed rate is the program's without the start block, its heights less
    TL1 where the length offset applies: with the offset measured to the tool's end, the
    cutter's point runs where it runs without the block, down to the thread's bottom.
Without an INI file rs274 reads the table in inches; the table says 10 / 25.4 and 80 / 25.4.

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
# The default distance from the cutter's point to the tool's end, and the tool's length.
TL1 = 1.5
LENGTH = 80.0
HOLES = "[Holes]\nHole1=40 0 0\nHole2=-20 34.641 0\nHole3=-20 -34.641 -2\n"
FIRST_HOLE = (40.0, 0.0)
INTERNAL = ("[ThreadMill]\ntoolN=2\ntoolD=10\ntoolD1=7\ntoolL=20\n[ExternalThread]\nD=16\nP=1.5\n"
            "L=12\n[Machining]\nThreadType=1\nRadialPasses=3\n")
MOVE = re.compile(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\(.*")
CUTTING_CALLS = ("STRAIGHT_FEED", "ARC_FEED", "SET_FEED_RATE")


def jobs():
    """name, settings text, preset row, cutting data, coolant, work offset, holes"""
    table = []
    for preset in PRESETS:
        for internal in (False, True):
            for cutting, coolant, offset, holes in ((True, 1, 2, False), (True, 2, 0, True),
                                                    (False, 0, 6, False)):
                settings = ((INTERNAL if internal else EXTERNAL) + (CUTTING if cutting else "") +
                            (HOLES if holes else ""))
                name = "%s, %s, %s, coolant %d, work offset %d%s" % (
                    preset[1], "internal" if internal else "external",
                    "cutting data" if cutting else "no cutting data", coolant, offset,
                    ", three holes" if holes else "")
                table.append((name, settings, preset, cutting, coolant, offset, holes))
    return table


def write_program(gcode, folder, settings, preset, start_block, coolant, offset):
    extra = ["--set", "Controller=%d" % preset]
    if start_block:
        extra += ["--set", "StartBlock=1", "--set", "Coolant=%d" % coolant,
                  "--set", "WorkOffset=%d" % offset]
    return written_program(gcode, folder, "block" if start_block else "plain", settings, extra)


def read_canon(rs274, folder, program_path):
    """The canonical calls rs274 makes of the program, with tool 2 of 10 mm and 80 mm long in
    the table."""
    return canon_calls(rs274, folder, program_path, [tool_table_line(2, 10.0, LENGTH)])


def cutter_point(call, shift):
    """The call's numbers with its height raised by shift: STRAIGHT_FEED's third, ARC_FEED's
    sixth."""
    numbers = call.numbers()
    if call.name in ("STRAIGHT_FEED", "ARC_FEED"):
        numbers[2 if call.name == "STRAIGHT_FEED" else 5] += shift
    return numbers


def first(calls, prefix):
    for k, call in enumerate(calls):
        if call.startswith(prefix):
            return k
    return -1


def check_job(gcode, rs274, folder, settings, preset, cutting, coolant, offset, holes):
    problems = []
    block_calls = read_canon(rs274, folder, write_program(gcode, folder, settings, preset[0],
                                                          True, coolant, offset))
    plain_calls = read_canon(rs274, folder, write_program(gcode, folder, settings, preset[0],
                                                          False, coolant, offset))
    block = [call.text for call in block_calls]
    plain = [call.text for call in plain_calls]
    first_move = first(block, "STRAIGHT_TRAVERSE")
    if first_move < 0:
        return ["no move at all"]
    opening, closing = block[:first_move], block[first_move:]

    def expect(calls, prefix, wanted, where):
        if (first(calls, prefix) >= 0) != wanted:
            problems.append("%s %s %s" % (where, "lacks" if wanted else "has", prefix))

    expect(opening, "SELECT_TOOL(2)", preset[2], "the opening")
    expect(opening, "CHANGE_TOOL", preset[2], "the opening")
    # A safe start's G49 cancels any offset; none is applied before the move across.
    if any(call.startswith("USE_TOOL_LENGTH_OFFSET") and "80.0000" in call for call in opening):
        problems.append("the opening applies the length offset before the move across")
    # Across first, at the height the tool stands at; then straight down, with the offset.
    across = block_calls[first_move].numbers()
    if (across[0], across[1], across[2]) != (FIRST_HOLE if holes else (0.0, 0.0)) + (0.0,):
        problems.append("the first move is %s, not across to the first hole" %
                        block[first_move])
    following = [call for call in block_calls[first_move + 1:]
                 if call.name in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED", "ARC_FEED",
                                  "USE_TOOL_LENGTH_OFFSET")]
    if preset[2]:
        if not following or following[0].name != "USE_TOOL_LENGTH_OFFSET" or \
                abs(float(following[0].arguments.split(",")[0].split()[2]) - LENGTH) > 0.0001:
            problems.append("the length offset of %g mm is not applied right after the move "
                            "across" % LENGTH)
        following = following[1:]
    down = following[0].numbers() if following else None
    if not down or following[0].name != "STRAIGHT_TRAVERSE" or \
            (down[0], down[1]) != (across[0], across[1]) or down[2] <= 0.0:
        problems.append("the second move is not straight down to above the part: %s" %
                        (following[0].text if following else "none"))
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

    # The cutter's point is TL1 above the tool's end the offset measures to.
    shift = TL1 if preset[2] else 0.0
    # From the first move on: a safe start's G94 sets a feed of 0 before any.
    cut_block = [call for call in block_calls[first_move:] if call.name in CUTTING_CALLS]
    cut_plain = [call for call in plain_calls[first(plain, "STRAIGHT_TRAVERSE"):]
                 if call.name in CUTTING_CALLS]
    if len(cut_block) != len(cut_plain):
        problems.append("%d cutting moves, %d without the start block" % (len(cut_block),
                                                                          len(cut_plain)))
    for k, (a, b) in enumerate(zip(cut_block, cut_plain)):
        if a.name != b.name or any(abs(x - y) > 0.0002 for x, y in
                                   zip(cutter_point(a, shift), cutter_point(b, 0.0))):
            problems.append("move %d is %s, without the start block %s" % (k + 1, a.text,
                                                                           b.text))
            break
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    gcode, rs274 = sys.argv[1], sys.argv[2]
    tally = Tally()
    with tempfile.TemporaryDirectory() as folder:
        for name, settings, preset, cutting, coolant, offset, holes in jobs():
            try:
                problems = check_job(gcode, rs274, folder, settings, preset, cutting, coolant,
                                     offset, holes)
            except RuntimeError as error:
                problems = [str(error)]
            tally.record(name, problems)
    return tally.status()


if __name__ == "__main__":
    sys.exit(main())
