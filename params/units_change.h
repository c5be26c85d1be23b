#pragma once
// Changing a job's units there and back gives the job it was. A conversion is not exact in
// binary (9.87654321 mm to inches and back is 9.87654321000001 mm), so the values before a
// change are kept, and a change that undoes it takes them again while the job still holds the
// values the first change gave.

#include "params/job_parameters.h"

#include <optional>

namespace spirocut {

// The job before a change of units and right after it.
struct UnitsChange {
    JobParameters before;
    JobParameters after;
};

// ConvertJobUnits, then every length rounded to the decimals the new units show (4 in inches,
// 3 in millimetres: what the fields show, so what they hold once read back) and the feed to
// the decimals the program writes (2); the thread's size (D and P, which its standard sizes
// exactly in its own units), the cutter's pitch range, feed per tooth and cutting speed keep
// every digit of the conversion. When `last` is a change to the job's units from `units`, and
// the job still holds the values it gave (compared as the files and fields write them, to 15
// significant digits), the job takes the values from before it instead. `last` then holds
// this change.
void ChangeJobUnits(JobParameters& job, LengthUnits units, std::optional<UnitsChange>& last);

} // namespace spirocut
