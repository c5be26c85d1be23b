#pragma once
// One regeneration: the texts of the input fields and the record's options in, the program
// out. The window runs it on every change and the command-line generator once, on the texts
// the window shows at start-up, so that both write the same program.

#include "gcode/dialect.h"
#include "gcode/line_sink.h"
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

} // namespace spirocut
