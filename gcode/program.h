#pragma once
// The whole program for one job, from the opening comments to the footer.

#include "gcode/job_texts.h"
#include "gcode/line_sink.h"
#include "gcode/program_limits.h"
#include "params/job_parameters.h"

namespace spirocut {

// Writes the program for a normalised job. Every number in the program is written with
// "."; the quoted texts stand as they are. Throws GenerationError where the run stops; the
// lines delivered before stay delivered.
void WriteProgram(const JobParameters& job, const ParameterTexts& texts, LineSink& sink);

// NormaliseJob, then WriteProgram.
Normalisation Recalculate(JobParameters& job, ParameterTexts& texts, LineSink& sink,
                          char decimalSeparator);

} // namespace spirocut
