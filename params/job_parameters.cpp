// The stored defaults of the job record and the moves between the record and the texts of
// the input fields.

#include "params/job_parameters.h"

#include "params/number_text.h"

namespace spirocut {

JobParameters StoredDefaults() {
    JobParameters job;
    job.toolD = 6.35;
    job.toolD1 = 4.0;
    job.toolL = 12.5;
    job.toolL1 = 1.5;
    job.toolN = 0;
    job.UseG901 = true;
    job.F = 100.0;
    job.CX = 0.0;
    job.CY = 0.0;
    job.CZ = 0.0;
    job.SA = 0.0;
    job.N = 1;
    job.D = 12.0;
    job.G = 2.0;
    job.L = 10.0;
    job.P = 1.0;
    job.CentreType = ArcCentre::Absolute;
    job.Header = "";
    job.Footer = "M2";
    job.ThreadFit = Fit::ExactSize;
    return job;
}

std::optional<std::string> ReadParameters(const FieldTexts& texts, JobParameters& job,
                                          char decimalSeparator) {
    const auto number = [decimalSeparator](const std::string& text, double fallback) {
        return ParseNumber(text, fallback, decimalSeparator);
    };
    job.toolD = number(texts.toolD, InputFallback::toolD);
    job.toolD1 = number(texts.toolD1, InputFallback::toolD1);
    job.toolL = number(texts.toolL, InputFallback::toolL);
    job.toolL1 = number(texts.toolL1, InputFallback::toolL1);
    job.toolN = ParseInteger(texts.toolN, InputFallback::toolN);
    job.CX = number(texts.CX, InputFallback::CX);
    job.CY = number(texts.CY, InputFallback::CY);
    job.CZ = number(texts.CZ, InputFallback::CZ);
    job.F = number(texts.F, InputFallback::F);
    job.SA = number(texts.SA, InputFallback::SA);
    job.D = number(texts.D, InputFallback::D);
    job.G = number(texts.G, InputFallback::G);
    // The thread length falls back to the tool length just read and never exceeds it.
    job.L = number(texts.L, job.toolL);
    std::optional<std::string> lengthText;
    if (job.L > job.toolL) {
        job.L = job.toolL;
        lengthText = FormatGeneral(job.L, decimalSeparator);
    }
    job.N = ParseInteger(texts.N, InputFallback::N);
    job.P = number(texts.P, InputFallback::P);
    job.Header = texts.Header;
    job.Footer = texts.Footer;
    return lengthText;
}

FieldTexts ShowParameters(const JobParameters& job, char decimalSeparator) {
    const auto general = [decimalSeparator](double x) {
        return FormatGeneral(x, decimalSeparator);
    };
    FieldTexts texts;
    texts.toolD = general(job.toolD);
    texts.toolD1 = general(job.toolD1);
    texts.toolL = general(job.toolL);
    texts.toolL1 = general(job.toolL1);
    texts.toolN = FormatInteger(job.toolN);
    texts.CX = general(job.CX);
    texts.CY = general(job.CY);
    texts.CZ = general(job.CZ);
    texts.F = general(job.F);
    texts.SA = general(job.SA);
    texts.D = general(job.D);
    texts.G = general(job.G);
    texts.L = general(job.L);
    texts.N = FormatInteger(job.N);
    texts.P = general(job.P);
    texts.Header = job.Header;
    texts.Footer = job.Footer;
    return texts;
}

} // namespace spirocut
