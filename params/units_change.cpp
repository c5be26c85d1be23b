#include "params/units_change.h"

#include "params/hole_list.h"
#include "params/job_fields.h"
#include "params/job_units.h"
#include "params/number_text.h"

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

// Whether a field's value is shown in the units' decimals after a change: a length or a feed
// other than the thread's size and the cutter's data.
bool RoundedOnChange(const JobField& field) {
    for (double JobParameters::*const exact :
         {&JobParameters::D, &JobParameters::P, &JobParameters::MinPitch, &JobParameters::MaxPitch,
          &JobParameters::Fz, &JobParameters::TipFlat}) {
        if (field.member == FieldMember(exact)) {
            return false;
        }
    }
    return field.quantity == Quantity::Length || field.quantity == Quantity::Feed;
}

void RoundToShownDecimals(JobParameters& job) {
    const int lengthDecimals = UnitWordsOf(job).lengthDecimals;
    for (const JobField& field : JobFileFields()) {
        if (!RoundedOnChange(field)) {
            continue;
        }
        const int decimals =
            field.quantity == Quantity::Feed ? kProgramFeedDecimals : lengthDecimals;
        if (double* value = RealValue(field, job); value != nullptr) {
            *value = RoundDecimal(*value, decimals);
        }
    }
    for (Hole& hole : job.Holes) {
        hole.X = RoundDecimal(hole.X, lengthDecimals);
        hole.Y = RoundDecimal(hole.Y, lengthDecimals);
        hole.Z = RoundDecimal(hole.Z, lengthDecimals);
    }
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
        RoundToShownDecimals(job);
    }
    last = UnitsChange{before, job};
}

} // namespace spirocut
