#include "params/units_change.h"

#include "params/hole_list.h"
#include "params/job_fields.h"

namespace spirocut {

namespace {

// Whether the two jobs hold the same values as the files write them.
bool SameValues(const JobParameters& a, const JobParameters& b) {
    for (const JobField& field : JobFileFields()) {
        if (StoredValueText(field, a, '.') != StoredValueText(field, b, '.')) {
            return false;
        }
    }
    if (a.Holes.size() != b.Holes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Holes.size(); ++i) {
        if (FormatHoleValue(a.Holes[i], '.') != FormatHoleValue(b.Holes[i], '.')) {
            return false;
        }
    }
    return true;
}

} // namespace

void ChangeJobUnits(JobParameters& job, LengthUnits units, std::optional<UnitsChange>& last) {
    if (job.Units == static_cast<std::int32_t>(units)) {
        return; // no change: the last one still stands
    }
    const JobParameters before = job;
    if (last && last->before.Units == static_cast<std::int32_t>(units) &&
        last->after.Units == job.Units && SameValues(job, last->after)) {
        job = last->before;
    } else {
        ConvertJobUnits(job, units);
    }
    last = UnitsChange{before, job};
}

} // namespace spirocut
