#pragma once
// The job as the fields hold it: the texts the opening comments quote as typed, and the
// normalisation of the values before a program is written.

#include "params/job_parameters.h"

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

} // namespace spirocut
