/*
 * Holds the ASME B1.1 unified thread table, given in inches and threads per inch, and converts
 * between its entries, designation text and job parameters. ParseUnifiedSize splits a designation
 * at its dash. ParseUnifiedDiameter reads the diameter part, whether a numbered size, fraction,
 * mixed number or decimal, using Trim, AllDigits, Fraction and PlainNumber. FindUnifiedSize then
 * searches the table within small tolerances, and the optional series word must agree with the
 * entry found. ApplyUnifiedSize and JobUnifiedSize write and read a job's D and P in the job's
 * units, with P holding the pitch times the starts N.
 */
#include "params/unified_sizes.h"

#include "params/job_units.h"
#include "params/letter_case.h"
#include "params/number_text.h"
#include "params/size_filter.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace spirocut {

namespace {

// Short aliases that keep each table row on one line.
constexpr UnifiedSeries kUnc = UnifiedSeries::Coarse;
constexpr UnifiedSeries kUnf = UnifiedSeries::Fine;
constexpr UnifiedSeries kUnef = UnifiedSeries::ExtraFine;
constexpr UnifiedSeries k8Un = UnifiedSeries::EightUn;

// ASME B1.1, the standard series: size, basic major diameter (inch), TPI, series.
constexpr std::array kUnifiedSizes = {
    UnifiedSize{"#0", 0.060, 80, kUnf},
    UnifiedSize{"#1", 0.073, 64, kUnc},
    UnifiedSize{"#1", 0.073, 72, kUnf},
    UnifiedSize{"#2", 0.086, 56, kUnc},
    UnifiedSize{"#2", 0.086, 64, kUnf},
    UnifiedSize{"#3", 0.099, 48, kUnc},
    UnifiedSize{"#3", 0.099, 56, kUnf},
    UnifiedSize{"#4", 0.112, 40, kUnc},
    UnifiedSize{"#4", 0.112, 48, kUnf},
    UnifiedSize{"#5", 0.125, 40, kUnc},
    UnifiedSize{"#5", 0.125, 44, kUnf},
    UnifiedSize{"#6", 0.138, 32, kUnc},
    UnifiedSize{"#6", 0.138, 40, kUnf},
    UnifiedSize{"#8", 0.164, 32, kUnc},
    UnifiedSize{"#8", 0.164, 36, kUnf},
    UnifiedSize{"#10", 0.190, 24, kUnc},
    UnifiedSize{"#10", 0.190, 32, kUnf},
    UnifiedSize{"#12", 0.216, 24, kUnc},
    UnifiedSize{"#12", 0.216, 28, kUnf},
    UnifiedSize{"#12", 0.216, 32, kUnef},
    UnifiedSize{"1/4", 0.25, 20, kUnc},
    UnifiedSize{"1/4", 0.25, 28, kUnf},
    UnifiedSize{"1/4", 0.25, 32, kUnef},
    UnifiedSize{"5/16", 0.3125, 18, kUnc},
    UnifiedSize{"5/16", 0.3125, 24, kUnf},
    UnifiedSize{"5/16", 0.3125, 32, kUnef},
    UnifiedSize{"3/8", 0.375, 16, kUnc},
    UnifiedSize{"3/8", 0.375, 24, kUnf},
    UnifiedSize{"3/8", 0.375, 32, kUnef},
    UnifiedSize{"7/16", 0.4375, 14, kUnc},
    UnifiedSize{"7/16", 0.4375, 20, kUnf},
    UnifiedSize{"7/16", 0.4375, 28, kUnef},
    UnifiedSize{"1/2", 0.5, 13, kUnc},
    UnifiedSize{"1/2", 0.5, 20, kUnf},
    UnifiedSize{"1/2", 0.5, 28, kUnef},
    UnifiedSize{"9/16", 0.5625, 12, kUnc},
    UnifiedSize{"9/16", 0.5625, 18, kUnf},
    UnifiedSize{"9/16", 0.5625, 24, kUnef},
    UnifiedSize{"5/8", 0.625, 11, kUnc},
    UnifiedSize{"5/8", 0.625, 18, kUnf},
    UnifiedSize{"5/8", 0.625, 24, kUnef},
    UnifiedSize{"11/16", 0.6875, 24, kUnef},
    UnifiedSize{"3/4", 0.75, 10, kUnc},
    UnifiedSize{"3/4", 0.75, 16, kUnf},
    UnifiedSize{"3/4", 0.75, 20, kUnef},
    UnifiedSize{"13/16", 0.8125, 20, kUnef},
    UnifiedSize{"7/8", 0.875, 9, kUnc},
    UnifiedSize{"7/8", 0.875, 14, kUnf},
    UnifiedSize{"7/8", 0.875, 20, kUnef},
    UnifiedSize{"15/16", 0.9375, 20, kUnef},
    UnifiedSize{"1", 1.0, 8, kUnc},
    UnifiedSize{"1", 1.0, 12, kUnf},
    UnifiedSize{"1", 1.0, 20, kUnef},
    UnifiedSize{"1 1/16", 1.0625, 8, k8Un},
    UnifiedSize{"1 1/16", 1.0625, 18, kUnef},
    UnifiedSize{"1 1/8", 1.125, 7, kUnc},
    UnifiedSize{"1 1/8", 1.125, 8, k8Un},
    UnifiedSize{"1 1/8", 1.125, 12, kUnf},
    UnifiedSize{"1 1/8", 1.125, 18, kUnef},
    UnifiedSize{"1 3/16", 1.1875, 8, k8Un},
    UnifiedSize{"1 3/16", 1.1875, 18, kUnef},
    UnifiedSize{"1 1/4", 1.25, 7, kUnc},
    UnifiedSize{"1 1/4", 1.25, 8, k8Un},
    UnifiedSize{"1 1/4", 1.25, 12, kUnf},
    UnifiedSize{"1 1/4", 1.25, 18, kUnef},
    UnifiedSize{"1 5/16", 1.3125, 8, k8Un},
    UnifiedSize{"1 5/16", 1.3125, 18, kUnef},
    UnifiedSize{"1 3/8", 1.375, 6, kUnc},
    UnifiedSize{"1 3/8", 1.375, 8, k8Un},
    UnifiedSize{"1 3/8", 1.375, 12, kUnf},
    UnifiedSize{"1 3/8", 1.375, 18, kUnef},
    UnifiedSize{"1 7/16", 1.4375, 8, k8Un},
    UnifiedSize{"1 7/16", 1.4375, 18, kUnef},
    UnifiedSize{"1 1/2", 1.5, 6, kUnc},
    UnifiedSize{"1 1/2", 1.5, 8, k8Un},
    UnifiedSize{"1 1/2", 1.5, 12, kUnf},
    UnifiedSize{"1 1/2", 1.5, 18, kUnef},
    UnifiedSize{"1 9/16", 1.5625, 8, k8Un},
    UnifiedSize{"1 9/16", 1.5625, 18, kUnef},
    UnifiedSize{"1 5/8", 1.625, 8, k8Un},
    UnifiedSize{"1 5/8", 1.625, 18, kUnef},
    UnifiedSize{"1 11/16", 1.6875, 8, k8Un},
    UnifiedSize{"1 11/16", 1.6875, 18, kUnef},
    UnifiedSize{"1 3/4", 1.75, 5, kUnc},
    UnifiedSize{"1 3/4", 1.75, 8, k8Un},
    UnifiedSize{"1 13/16", 1.8125, 8, k8Un},
    UnifiedSize{"1 7/8", 1.875, 8, k8Un},
    UnifiedSize{"1 15/16", 1.9375, 8, k8Un},
    UnifiedSize{"2", 2.0, 4.5, kUnc},
    UnifiedSize{"2", 2.0, 8, k8Un},
    UnifiedSize{"2 1/8", 2.125, 8, k8Un},
    UnifiedSize{"2 1/4", 2.25, 4.5, kUnc},
    UnifiedSize{"2 1/4", 2.25, 8, k8Un},
    UnifiedSize{"2 3/8", 2.375, 8, k8Un},
    UnifiedSize{"2 1/2", 2.5, 4, kUnc},
    UnifiedSize{"2 1/2", 2.5, 8, k8Un},
    UnifiedSize{"2 5/8", 2.625, 8, k8Un},
    UnifiedSize{"2 3/4", 2.75, 4, kUnc},
    UnifiedSize{"2 3/4", 2.75, 8, k8Un},
    UnifiedSize{"2 7/8", 2.875, 8, k8Un},
    UnifiedSize{"3", 3.0, 4, kUnc},
    UnifiedSize{"3", 3.0, 8, k8Un},
    UnifiedSize{"3 1/8", 3.125, 8, k8Un},
    UnifiedSize{"3 1/4", 3.25, 4, kUnc},
    UnifiedSize{"3 1/4", 3.25, 8, k8Un},
    UnifiedSize{"3 3/8", 3.375, 8, k8Un},
    UnifiedSize{"3 1/2", 3.5, 4, kUnc},
    UnifiedSize{"3 1/2", 3.5, 8, k8Un},
    UnifiedSize{"3 5/8", 3.625, 8, k8Un},
    UnifiedSize{"3 3/4", 3.75, 4, kUnc},
    UnifiedSize{"3 3/4", 3.75, 8, k8Un},
    UnifiedSize{"3 7/8", 3.875, 8, k8Un},
    UnifiedSize{"4", 4.0, 4, kUnc},
    UnifiedSize{"4", 4.0, 8, k8Un},
    UnifiedSize{"4 1/4", 4.25, 8, k8Un},
    UnifiedSize{"4 1/2", 4.5, 8, k8Un},
    UnifiedSize{"4 3/4", 4.75, 8, k8Un},
    UnifiedSize{"5", 5.0, 8, k8Un},
    UnifiedSize{"5 1/4", 5.25, 8, k8Un},
    UnifiedSize{"5 1/2", 5.5, 8, k8Un},
    UnifiedSize{"5 3/4", 5.75, 8, k8Un},
    UnifiedSize{"6", 6.0, 8, k8Un},
};

// Diameters are told apart to a ten-thousandth of an inch; the numbered sizes are 0.013 apart.
constexpr double kDiameterMatch = 0.00005;
// Wide enough to absorb the rounding of 1/pitch in JobUnifiedSize, and far below the 0.5 step
// between 4 and 4.5 TPI.
constexpr double kTpiMatch = 0.001;

std::string_view Trim(std::string_view text) {
    // Only blanks and tabs are removed; other whitespace stays and makes the text unreadable.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool AllDigits(std::string_view text) {
    // Empty text is not a number, so "3/" and "/8" fail in Fraction.
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// A plain positive number: digits with at most one ".".
std::optional<double> PlainNumber(std::string_view text) {
    // Signs, exponents, a second "." and a lone "." are rejected before ParseReal sees the text;
    // "4.5" passes, as the TPI of the 2-inch size needs.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
        text.find('.') != text.rfind('.') || text == ".") {
        return std::nullopt;
    }
    return ParseReal(text, '.');
}

// "3/8": a fraction of whole numbers with a denominator above 0.
std::optional<double> Fraction(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view top = text.substr(0, slash);
    const std::string_view bottom = text.substr(slash + 1);
    if (!AllDigits(top) || !AllDigits(bottom)) {
        return std::nullopt;
    }
    // The digits-only check means the bottom reads as a whole number; 0 is refused so "3/0" gives
    // no value.
    const double denominator = ParseReal(bottom, '.').value_or(0.0);
    if (denominator == 0.0) {
        return std::nullopt;
    }
    // Example: "3/8" gives 3 / 8 = 0.375.
    return ParseReal(top, '.').value_or(0.0) / denominator;
}

} // namespace

std::span<const UnifiedSize> UnifiedSizes() {
    return kUnifiedSizes;
}

std::string_view UnifiedSeriesName(UnifiedSeries series) {
    switch (series) {
    case UnifiedSeries::Coarse:
        return "UNC";
    case UnifiedSeries::Fine:
        return "UNF";
    case UnifiedSeries::ExtraFine:
        return "UNEF";
    case UnifiedSeries::EightUn:
        break;
    }
    return "UN";
}

std::string UnifiedSizeDesignation(const UnifiedSize& size) {
    return std::string(size.size) + "-" + FormatGeneral(size.tpi, '.') + " " +
           std::string(UnifiedSeriesName(size.series));
}

std::optional<UnifiedSize> FindUnifiedSize(double diameter, double tpi) {
    for (const UnifiedSize& size : kUnifiedSizes) {
        if (std::fabs(size.diameter - diameter) < kDiameterMatch &&
            std::fabs(size.tpi - tpi) < kTpiMatch) {
            return size;
        }
    }
    return std::nullopt;
}

std::optional<double> ParseUnifiedDiameter(std::string_view text) {
    text = Trim(text);
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.front() == '#') {
        // Blanks between "#" and the number are allowed, so "# 10" reads like "#10".
        const std::string_view number = Trim(text.substr(1));
        if (!AllDigits(number)) {
            return std::nullopt;
        }
        const double n = ParseReal(number, '.').value_or(0.0);
        // The numbered sizes: 0.060 + 0.013 n, to the thousandth the tables give.
        return RoundDecimal(0.060 + 0.013 * n, 3);
    }
    // A mixed number splits at the first space. Example: "1 1/4" gives 1 + 0.25 = 1.25; extra
    // blanks before the fraction are trimmed.
    if (const std::size_t blank = text.find(' '); blank != std::string_view::npos) {
        const std::string_view whole = text.substr(0, blank);
        const std::optional<double> part = Fraction(Trim(text.substr(blank + 1)));
        if (!AllDigits(whole) || !part) {
            return std::nullopt;
        }
        return ParseReal(whole, '.').value_or(0.0) + *part;
    }
    if (text.find('/') != std::string_view::npos) {
        return Fraction(text);
    }
    // Anything else must be a plain decimal, such as "0.25".
    return PlainNumber(text);
}

std::optional<UnifiedSize> ParseUnifiedSize(std::string_view designation) {
    // Lower-cased once, so the series comparisons below work on lower case only.
    const std::string text = LowerText(Trim(designation));
    // The first dash splits diameter from TPI, so a diameter can never contain one. A designation
    // without a dash is refused.
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<double> diameter =
        ParseUnifiedDiameter(std::string_view(text).substr(0, dash));
    std::string_view rest = Trim(std::string_view(text).substr(dash + 1));
    // TPI runs up to the first letter and the series starts there, so "1/4-20 UNC" and "1/4-20unc"
    // both give TPI 20 and series "unc".
    const std::size_t letters = rest.find_first_of("abcdefghijklmnopqrstuvwxyz");
    // With no letter, find_first_of returns npos; min keeps substr in range, and the series is
    // empty while the whole rest is the TPI.
    const std::string_view series = Trim(rest.substr(std::min(letters, rest.size())));
    const std::optional<double> tpi = PlainNumber(Trim(rest.substr(0, letters)));
    if (!diameter || !tpi) {
        return std::nullopt;
    }
    const std::optional<UnifiedSize> size = FindUnifiedSize(*diameter, *tpi);
    // An empty series accepts whatever entry is found. Otherwise the series must name that entry's
    // series, with "8un" also accepted for the UN entries, so "1/4-20 UNF" is refused.
    if (!size || (!series.empty() && series != LowerText(UnifiedSeriesName(size->series)) &&
                  !(size->series == UnifiedSeries::EightUn && series == "8un"))) {
        return std::nullopt;
    }
    return size;
}

bool UnifiedSizeMatches(const UnifiedSize& size, std::string_view filter) {
    // A series name picks the series; the rest of the filter must begin the designation.
    constexpr SizeFilterSpelling kSpelling{LowerText, " ", ""};
    return SizeFilterMatches(filter, kSpelling, UnifiedSizeDesignation(size),
                             [&](std::string_view word) -> std::optional<bool> {
                                 if (word != "unc" && word != "unf" && word != "unef" &&
                                     word != "un" && word != "8un") {
                                     return std::nullopt;
                                 }
                                 const std::string name = LowerText(UnifiedSeriesName(size.series));
                                 // Both "un" and "8un" pick the UN entries, matching what
                                 // ParseUnifiedSize accepts.
                                 return word == name || (word == "8un" && name == "un");
                             });
}

void ApplyUnifiedSize(const UnifiedSize& size, JobParameters& job) {
    // The pitch comes from UnifiedPitch in inches and is converted to the job's units; D is
    // converted the same way.
    const double pitch = ToJobUnits(job, UnifiedPitch(size), LengthUnits::Inches);
    job.Standard = kUnifiedNumber;
    job.D = ToJobUnits(job, size.diameter, LengthUnits::Inches);
    // Same lead rule as the metric sizes: pitch times N, or the bare pitch when N is below 1.
    job.P = job.N >= 1 ? pitch * static_cast<double>(job.N) : pitch;
}

std::optional<UnifiedSize> JobUnifiedSize(const JobParameters& job) {
    if (!IsUnified(job)) {
        return std::nullopt;
    }
    // Undoes ApplyUnifiedSize, turning the lead back into a single pitch in inches.
    const double pitch = FromJobUnits(job, job.N >= 1 ? job.P / static_cast<double>(job.N) : job.P,
                                      LengthUnits::Inches);
    // Refuses zero, negative and NaN pitches before dividing. Example: P = 0.05 inch with N = 1
    // gives 1 / 0.05 = 20 TPI, which together with D = 0.25 finds 1/4-20 UNC.
    if (!(pitch > 0.0)) {
        return std::nullopt;
    }
    return FindUnifiedSize(FromJobUnits(job, job.D, LengthUnits::Inches), 1.0 / pitch);
}

const char* UnifiedClassName(Fit fit, bool internal) {
    // Internal threads take the B classes, external ones the A classes; a higher number means a
    // closer fit.
    switch (fit) {
    case Fit::CloseFit:
        return internal ? "3B" : "3A";
    case Fit::MediumFit:
        return internal ? "2B" : "2A";
    case Fit::FreeFit:
        return internal ? "1B" : "1A";
    case Fit::ExactSize:
        break;
    }
    // Reached for ExactSize and for any value outside the listed cases.
    return "";
}

} // namespace spirocut
