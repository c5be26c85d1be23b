#pragma once
// The job's units at the edges: the words that name them in messages, captions and comments
// (the one place that says "mm" or "in"), and the one conversion of a length between them and
// the units a table or a standard gives it in.

#include "params/job_parameters.h"

namespace spirocut {

struct LengthUnitWords {
    const char* length;       // "mm", "in"
    const char* feed;         // "mm/min", "in/min"
    const char* cuttingSpeed; // "m/min", "ft/min"
    int lengthDecimals;       // the decimals a length is shown with: 3 mm, 4 in
};

inline constexpr LengthUnitWords kMillimetreWords{"mm", "mm/min", "m/min", 3};
inline constexpr LengthUnitWords kInchWords{"in", "in/min", "ft/min", 4};

// The decimals of every feed the program writes (F152.92), in either units.
inline constexpr int kProgramFeedDecimals = 2;

inline constexpr LengthUnitWords UnitWordsOf(LengthUnits units) {
    return units == LengthUnits::Inches ? kInchWords : kMillimetreWords;
}

// The words of the job's units (a value outside the choices reads as millimetres).
inline LengthUnitWords UnitWordsOf(const JobParameters& job) {
    return UnitWordsOf(IsInch(job) ? LengthUnits::Inches : LengthUnits::Millimetres);
}

// A length given in the units `from`, in the job's units: one multiplication or division by
// 25.4, none when the units are the same.
inline double ToJobUnits(const JobParameters& job, double length, LengthUnits from) {
    if (IsInch(job) == (from == LengthUnits::Inches)) {
        return length;
    }
    return from == LengthUnits::Inches ? length * kMillimetresPerInch
                                       : length / kMillimetresPerInch;
}

// A length of the job, in the units `to`.
inline double FromJobUnits(const JobParameters& job, double length, LengthUnits to) {
    if (IsInch(job) == (to == LengthUnits::Inches)) {
        return length;
    }
    return to == LengthUnits::Inches ? length / kMillimetresPerInch : length * kMillimetresPerInch;
}

} // namespace spirocut
