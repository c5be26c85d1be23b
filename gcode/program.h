#pragma once
// The whole program for one job, from the opening comments to the footer.

#include "gcode/line_sink.h"
#include "gcode/program_limits.h"
#include "params/job_parameters.h"

#include <cstddef>
#include <string>

namespace spirocut {

// The field texts that the opening comments quote exactly as typed.
struct ParameterTexts {
    std::string toolD, D, P, L, CX, CY, CZ, SA;
};

// The texts of the record's own values in their general form with a point, as fields showing
// them would hold them: for a program written without the fields (its checks, tests).
ParameterTexts TextsOfValues(const JobParameters& job);

// What NormaliseJob changed, so that the window can rewrite the matching fields.
struct Normalisation {
    bool lengthLimited = false;   // L was above toolL and is now toolL
    bool startAngleMoved = false; // SA was brought into [0, 360)
};

// Limits L to toolL and brings SA into [0, 360) by whole turns; every changed value's
// text is replaced by its general form with the given (the fields') separator.
Normalisation NormaliseJob(JobParameters& job, ParameterTexts& texts, char decimalSeparator);

// The opening comment on the stock to turn or bore before threading, for the job's diameter,
// pitch, starts, thread type and fit: "Shank diameter prior to threading: ..." for an external
// thread, "Bore diameter prior to threading: ..." for an internal one. Throws GenerationError
// where the program would stop there.
std::string StockComment(const JobParameters& job);

// Writes the program for a normalised job. Every number in the program is written with
// "."; the quoted texts stand as they are. Throws GenerationError where the run stops; the
// lines delivered before stay delivered.
void WriteProgram(const JobParameters& job, const ParameterTexts& texts, LineSink& sink);

// NormaliseJob, then WriteProgram.
Normalisation Recalculate(JobParameters& job, ParameterTexts& texts, LineSink& sink,
                          char decimalSeparator);

} // namespace spirocut
