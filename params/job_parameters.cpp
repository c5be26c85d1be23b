// The stored defaults of the job record and the moves between the record and the texts of
// the input fields, both by the table of fields.

#include "params/job_parameters.h"

#include "params/job_fields.h"
#include "params/number_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace spirocut {

JobParameters StoredDefaults() {
    JobParameters job;
    for (const JobField& field : JobFields()) {
        LoadStoredValue(field, std::nullopt, job, '.');
    }
    job.ThreadFit = Fit::ExactSize;
    return job;
}

bool LimitThreadLength(JobParameters& job) {
    if (job.L > job.toolL) {
        job.L = job.toolL;
        return true;
    }
    return false;
}

bool LimitRadialPasses(JobParameters& job) {
    const std::int32_t limited = std::clamp(job.RadialPasses, kMinRadialPasses, kMaxRadialPasses);
    const bool changed = limited != job.RadialPasses;
    job.RadialPasses = limited;
    return changed;
}

bool LimitFitTarget(JobParameters& job) {
    double limited = job.FitTarget;
    if (std::isnan(limited) || limited < kMinFitTarget) {
        limited = kMinFitTarget;
    } else if (limited > kMaxFitTarget) {
        limited = kMaxFitTarget;
    } else if (limited == 0.0) {
        limited = 0.0; // no negative zero, which would be stored as "-0"
    }
    const bool changed =
        std::bit_cast<std::uint64_t>(limited) != std::bit_cast<std::uint64_t>(job.FitTarget);
    job.FitTarget = limited;
    return changed;
}

std::optional<std::string> ReadParameters(const FieldTexts& texts, JobParameters& job,
                                          char decimalSeparator) {
    std::optional<std::string> lengthText;
    for (const JobField* field : InputFields()) {
        if (ReadInputText(*field, texts.byPlace[field->InputPlace()], job, decimalSeparator)) {
            lengthText = ShownText(*field, job, decimalSeparator);
        }
    }
    return lengthText;
}

FieldTexts ShowParameters(const JobParameters& job, char decimalSeparator) {
    FieldTexts texts;
    for (const JobField* field : InputFields()) {
        texts.byPlace[field->InputPlace()] = ShownText(*field, job, decimalSeparator);
    }
    return texts;
}

namespace {

// Values are compared and kept to 15 significant digits, as the fields show them.
constexpr int kKeptDigits = 15;

// A metric value (mm, m/min) in its inch unit (in, ft/min), factor metric units making one
// inch unit: the shortest decimal whose metric value (to 15 digits) is the value, so that the
// job converted back is the job it was.
double ToInchUnit(double metric, double factor) {
    const double exact = metric / factor;
    for (int digits = 1; digits <= 17; ++digits) {
        const double inchUnits = RoundToSignificant(exact, digits);
        if (RoundToSignificant(inchUnits * factor, kKeptDigits) ==
            RoundToSignificant(metric, kKeptDigits)) {
            return inchUnits;
        }
    }
    return exact;
}

double ToMetricUnit(double inchUnits, double factor) {
    return RoundToSignificant(inchUnits * factor, kKeptDigits);
}

} // namespace

void ConvertJobUnits(JobParameters& job, LengthUnits units) {
    const bool toInches = units == LengthUnits::Inches;
    if (IsInch(job) == toInches) {
        job.Units = static_cast<std::int32_t>(units);
        return;
    }
    // Millimetres and inches; with them m/min and ft/min for the cutting speed.
    const auto convert = [toInches](double& value, double factor) {
        value = toInches ? ToInchUnit(value, factor) : ToMetricUnit(value, factor);
    };
    for (const JobField& field : JobFileFields()) {
        if (double* value = RealValue(field, job); value != nullptr) {
            if (field.quantity == Quantity::CuttingSpeed) {
                convert(*value, kMetresPerFoot);
            } else if (ChangesWithUnits(field.quantity)) {
                convert(*value, kMillimetresPerInch);
            }
        }
    }
    for (Hole& hole : job.Holes) {
        convert(hole.X, kMillimetresPerInch);
        convert(hole.Y, kMillimetresPerInch);
        convert(hole.Z, kMillimetresPerInch);
    }
    job.Units = static_cast<std::int32_t>(units);
}

} // namespace spirocut
