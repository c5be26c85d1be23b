// The stored defaults of the job record and the moves between the record and the texts of
// the input fields, both by the table of fields.

#include "params/job_parameters.h"

#include "params/job_fields.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

// The value rounded to the significant digits, as decimal text does it.
double Significant(double value, int digits) {
    if (value == 0.0 || !std::isfinite(value)) {
        return value;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    return std::strtod(text, nullptr);
}

constexpr int kKeptDigits = 15;

// Millimetres to inches: the shortest decimal whose millimetres (to 15 digits) are the value,
// so that the job converted back is the job it was.
double ToInches(double millimetres) {
    const double exact = millimetres / kMillimetresPerInch;
    for (int digits = 1; digits <= 17; ++digits) {
        const double inches = Significant(exact, digits);
        if (Significant(inches * kMillimetresPerInch, kKeptDigits) ==
            Significant(millimetres, kKeptDigits)) {
            return inches;
        }
    }
    return exact;
}

double ToMillimetres(double inches) {
    return Significant(inches * kMillimetresPerInch, kKeptDigits);
}

// A cutting speed in metres per minute to feet per minute, the shortest decimal that comes
// back, and back.
double ToFeetPerMinute(double metresPerMinute) {
    const double exact = metresPerMinute / kMetresPerFoot;
    for (int digits = 1; digits <= 17; ++digits) {
        const double feet = Significant(exact, digits);
        if (Significant(feet * kMetresPerFoot, kKeptDigits) ==
            Significant(metresPerMinute, kKeptDigits)) {
            return feet;
        }
    }
    return exact;
}

double ToMetresPerMinute(double feetPerMinute) {
    return Significant(feetPerMinute * kMetresPerFoot, kKeptDigits);
}

} // namespace

void ConvertJobUnits(JobParameters& job, LengthUnits units) {
    const bool toInches = units == LengthUnits::Inches;
    if (IsInch(job) == toInches) {
        job.Units = static_cast<std::int32_t>(units);
        return;
    }
    const auto convert = [toInches](double& value) {
        value = toInches ? ToInches(value) : ToMillimetres(value);
    };
    for (double JobParameters::*member :
         {&JobParameters::toolD, &JobParameters::toolD1, &JobParameters::toolL,
          &JobParameters::toolL1, &JobParameters::CX, &JobParameters::CY, &JobParameters::CZ,
          &JobParameters::D, &JobParameters::F, &JobParameters::G, &JobParameters::L,
          &JobParameters::P, &JobParameters::Fz, &JobParameters::MinPitch,
          &JobParameters::MaxPitch}) {
        convert(job.*member);
    }
    // The cutting speed is in m/min with millimetres, in ft/min with inches.
    job.Vc = toInches ? ToFeetPerMinute(job.Vc) : ToMetresPerMinute(job.Vc);
    for (Hole& hole : job.Holes) {
        convert(hole.X);
        convert(hole.Y);
        convert(hole.Z);
    }
    if (job.SafeZ) {
        convert(*job.SafeZ);
    }
    job.Units = static_cast<std::int32_t>(units);
}

} // namespace spirocut
