#pragma once
// One regeneration: the texts of the input fields and the record's options in, the program
// out. The window runs it on every change and the command-line generator once, on the texts
// the window shows at start-up, so that both write the same program.

#include "gcode/dialect.h"
#include "gcode/line_sink.h"
#include "gcode/program.h"
#include "gcode/program_plan.h"
#include "params/job_parameters.h"

#include <optional>
#include <string>

namespace spirocut {

// The texts the corrections of the record put in place of what the fields hold.
struct FieldCorrections {
    std::optional<std::string> L;  // L was above toolL and is now toolL
    std::optional<std::string> SA; // SA was brought into [0, 360)
    std::optional<std::string> F;  // the cutting data's edge feed took the typed F's place
};

// Reads every field text once into the record (ReadParameters), corrects L and SA, and writes
// the program into the sink. The corrections are in `corrections` before the first line is
// written, so they stand also when the run stops with GenerationError (which passes on; the
// lines delivered before stay delivered).
void RegenerateProgram(const FieldTexts& texts, JobParameters& job, char decimalSeparator,
                       LineSink& sink, FieldCorrections& corrections);

// The same, and the record of what was written (also of the lines before a stop), which the
// controller checks take instead of writing the program again. The program's lines are the
// same with or without the record.
void RegenerateProgram(const FieldTexts& texts, JobParameters& job, char decimalSeparator,
                       LineSink& sink, FieldCorrections& corrections, ProgramRecord& record);

// The two halves of the run with the record, for a caller that writes the program elsewhere
// (the window's worker): the first reads and corrects the record and gives the texts the
// program quotes (it throws for a field that cannot be read, before anything is written); the
// second writes the program of that record. Together they write what RegenerateProgram writes.
ParameterTexts PrepareRegeneration(const FieldTexts& texts, JobParameters& job,
                                   char decimalSeparator, FieldCorrections& corrections);
void WritePreparedProgram(const JobParameters& job, const ParameterTexts& quoted, LineSink& sink,
                          ProgramRecord& record);
// The second half for a plan made of that record (PlanProgram(job, quoted)), which the caller
// keeps for the checks, the cutting time and the preview.
void WritePlannedProgram(const ProgramPlan& plan, LineSink& sink, ProgramRecord& record);
// The same, the moves written also handed to `alongside`.
void WritePlannedProgram(const ProgramPlan& plan, LineSink& sink, ProgramRecord& record,
                         MoveSink& alongside);

} // namespace spirocut
