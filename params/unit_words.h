#pragma once
// The words that name a job's units in messages, captions and comments: the one place that
// says "mm" or "in".

#include "params/job_parameters.h"

namespace spirocut {

struct LengthUnitWords {
    const char* length;       // "mm", "in"
    const char* feed;         // "mm/min", "in/min"
    const char* cuttingSpeed; // "m/min", "ft/min"
};

inline constexpr LengthUnitWords kMillimetreWords{"mm", "mm/min", "m/min"};
inline constexpr LengthUnitWords kInchWords{"in", "in/min", "ft/min"};

inline constexpr LengthUnitWords UnitWordsOf(LengthUnits units) {
    return units == LengthUnits::Inches ? kInchWords : kMillimetreWords;
}

// The words of the job's units (a value outside the choices reads as millimetres).
inline LengthUnitWords UnitWordsOf(const JobParameters& job) {
    return UnitWordsOf(IsInch(job) ? LengthUnits::Inches : LengthUnits::Millimetres);
}

} // namespace spirocut
