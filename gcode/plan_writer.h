#pragma once
// The writer of a program plan for the row of the controller table the job names: it renders
// the plan's moves in the row's notation (arc centres and their mode codes, units and
// decimals), its start block by the row's columns, and its comments, and records what it
// wrote for the controller checks. The plan's line count is this writer's count of the plan's
// moves (LinesOf), so the count and the lines written cannot drift apart.

#include "gcode/dialect.h"
#include "gcode/line_sink.h"
#include "gcode/program_plan.h"

namespace spirocut {

// Writes the program of the plan into the sink; with a recorder, every line is also recorded.
// Throws GenerationError where the plan stops; the lines delivered before stay delivered.
void WritePlan(const ProgramPlan& plan, LineSink& sink, ProgramRecorder* recorder = nullptr);

// The same, every move of the plan also handed to `alongside`: one walk of the plan for the
// text and whatever else reads the moves (the cutting time). Where the program is shorter than
// its moves (subprograms, whole turns in one arc), `alongside` takes the moves as they cut
// (EmitProgram) in a walk of their own after the text.
void WritePlan(const ProgramPlan& plan, LineSink& sink, ProgramRecorder* recorder,
               MoveSink& alongside);

// The record of the plan's program, written into nothing: for callers that did not write the
// program themselves. Lines written before a fault are recorded.
ProgramRecord RecordPlan(const ProgramPlan& plan);

// The same for a normalised job, planned here.
ProgramRecord RecordProgram(const JobParameters& job);

} // namespace spirocut
