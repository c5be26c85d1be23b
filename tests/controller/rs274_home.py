"""What every test that runs LinuxCNC's interpreter rs274 shares: spirocut-gcode's program of a
settings text, rs274's canonical calls and moves of a program (each run with a home of its own),
and the tally of the jobs' results."""

import math
import os
import re
import subprocess

# A line of rs274's canonical output: "   12 N..... ARC_FEED(2.0000, 0.0000, ...)".
CALL = re.compile(r"^\s*\d+\s+N\.*\s+(\w+)\((.*)\)")
STRAIGHT_MOVES = ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED")
MOVES = STRAIGHT_MOVES + ("ARC_FEED",)
MM_PER_INCH = 25.4


def rs274_environment(folder):
    """rs274 keeps its tool table in $HOME/.tool.mmap, truncated at every start: each run gets
    a home of its own, so that runs at the same time never share it."""
    environment = dict(os.environ)
    environment["HOME"] = folder
    return environment


def write_program(gcode, folder, name, settings, extra=()):
    """Writes the settings text to NAME.ini in the folder and spirocut-gcode's program of it,
    with the extra arguments, to NAME.ngc; returns the program's path, spirocut-gcode's exit
    status and its standard error."""
    settings_path = os.path.join(folder, name + ".ini")
    with open(settings_path, "w", encoding="utf-8") as f:
        f.write(settings)
    program_path = os.path.join(folder, name + ".ngc")
    with open(program_path, "wb") as out:
        run = subprocess.run(
            [gcode, "--settings", settings_path, "--decimal-separator", "."] + list(extra),
            stdout=out, stderr=subprocess.PIPE, check=False)
    return program_path, run.returncode, run.stderr.decode("utf-8", "replace")


def written_program(gcode, folder, name, settings, extra=()):
    """write_program's path, for a program that must be written whole (status 0): a
    RuntimeError otherwise."""
    program_path, status, errors = write_program(gcode, folder, name, settings, extra)
    if status != 0:
        raise RuntimeError("spirocut-gcode ended with status %d: %s" % (status, errors))
    return program_path


def tool_table_line(number, diameter_mm, length_mm=None):
    """A tool table's line for a thread mill, with its length from the gauge line to the tool's
    end when given: without an INI file rs274 reads the table in inches."""
    length = "" if length_mm is None else " Z%.10f" % (length_mm / MM_PER_INCH)
    return "T%d P%d%s D%.10f ;thread mill" % (number, number, length, diameter_mm / MM_PER_INCH)


class Call:
    """One canonical call: its name, its arguments' text and its text NAME(arguments)."""

    def __init__(self, name, arguments):
        self.name = name
        self.arguments = arguments
        self.text = "%s(%s)" % (name, arguments)

    def numbers(self):
        return [float(value) for value in self.arguments.split(",")]


def canon_calls(rs274, folder, program_path, tool_table=None):
    """The canonical calls rs274 makes of the program, read with the tool table's lines (or
    none); a RuntimeError when rs274 refuses the program."""
    command = [rs274]
    if tool_table is not None:
        table = os.path.join(folder, "tool.tbl")
        with open(table, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in tool_table))
        command += ["-t", table]
    canon = program_path + ".canon"
    read = subprocess.run(command + ["-g", program_path, canon], env=rs274_environment(folder),
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, check=False)
    if read.returncode != 0:
        raise RuntimeError("rs274 refused %s: %s" % (
            os.path.basename(program_path), " / ".join(read.stderr.strip().splitlines()[-2:])))
    calls = []
    with open(canon, encoding="utf-8") as f:
        for line in f:
            if m := CALL.match(line):
                calls.append(Call(m.group(1), m.group(2)))
    return calls


class Move:
    """A move of the calls: its kind (the call's name), where it starts (None before the first
    move) and ends (X, Y, Z), for an arc its centre (X, Y) and its turning (-1 clockwise, 1
    anticlockwise; 0 for a straight move), and its call's text."""

    def __init__(self, kind, start, end, centre, turning, text):
        self.kind = kind
        self.start = start
        self.end = end
        self.centre = centre
        self.turning = turning
        self.text = text

    def radii(self):
        """An arc's distances from its centre at its start and at its end."""
        return (math.hypot(self.start[0] - self.centre[0], self.start[1] - self.centre[1]),
                math.hypot(self.end[0] - self.centre[0], self.end[1] - self.centre[1]))


def moves(calls):
    """The moves of the canonical calls, in their order."""
    position = None
    result = []
    for call in calls:
        if call.name in STRAIGHT_MOVES:
            end = tuple(call.numbers()[:3])
            result.append(Move(call.name, position, end, None, 0, call.text))
        elif call.name == "ARC_FEED":
            v = call.numbers()
            end = (v[0], v[1], v[5])
            result.append(Move(call.name, position, end, (v[2], v[3]), int(v[4]), call.text))
        else:
            continue
        position = end
    return result


class Tally:
    """The jobs' results as they come: a line each ("ok" or "FAIL" with its first problems),
    then the counts; status() is the script's exit status."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def record(self, name, problems, detail=""):
        if problems:
            self.failed += 1
            print("FAIL %s" % name)
            for problem in problems[:10]:
                print("    " + problem)
        else:
            self.passed += 1
            print("ok   %s%s" % (name, detail))

    def status(self, require_some=False):
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 1 if self.failed or (require_some and self.passed == 0) else 0
