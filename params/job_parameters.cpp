// The stored defaults of the job record and the moves between the record and the texts of
// the input fields, both by the table of fields.

#include "params/job_parameters.h"

#include "params/job_fields.h"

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

std::optional<std::string> ReadParameters(const FieldTexts& texts, JobParameters& job,
                                          char decimalSeparator) {
    std::optional<std::string> lengthText;
    for (const JobField* field : InputFields()) {
        if (ReadInputText(*field, texts.*field->text, job, decimalSeparator)) {
            lengthText = ShownText(*field, job, decimalSeparator);
        }
    }
    return lengthText;
}

FieldTexts ShowParameters(const JobParameters& job, char decimalSeparator) {
    FieldTexts texts;
    for (const JobField* field : InputFields()) {
        texts.*field->text = ShownText(*field, job, decimalSeparator);
    }
    return texts;
}

} // namespace spirocut
