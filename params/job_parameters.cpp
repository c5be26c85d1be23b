// The stored defaults of the job record and the moves between the record and the texts of
// the input fields, both by the table of fields.

#include "params/job_parameters.h"

#include "params/job_fields.h"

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

} // namespace spirocut
