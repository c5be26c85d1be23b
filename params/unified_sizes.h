#pragma once
// The Unified inch threads of the standard series (ASME B1.1): coarse UNC, fine UNF, extra fine
// UNEF and the constant-pitch 8-UN series, from #0 to 6 inches.

#include "params/job_parameters.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace spirocut {

// The number a job keeps for Unified inch threads (ASME B1.1).
inline constexpr std::int32_t kUnifiedNumber = 1;

// Whether the job's thread is a Unified one.
inline bool IsUnified(const JobParameters& job) {
    return job.Standard == kUnifiedNumber;
}

enum class UnifiedSeries : std::uint8_t { Coarse, Fine, ExtraFine, EightUn };

struct UnifiedSize {
    std::string_view size; // "#10", "1/4", "1 1/8"
    double diameter = 0.0; // basic major diameter, inch
    double tpi = 0.0;      // threads per inch
    UnifiedSeries series = UnifiedSeries::Coarse;
};

// Every size, by diameter and, for one diameter, coarse to fine.
std::span<const UnifiedSize> UnifiedSizes();

// "UNC", "UNF", "UNEF", "UN" (the 8-UN series writes "8 UN" after its size).
std::string_view UnifiedSeriesName(UnifiedSeries series);
// "1/4-20 UNC", "#10-32 UNF", "1 1/8-8 UN", "2-4.5 UNC".
std::string UnifiedSizeDesignation(const UnifiedSize& size);

// The pitch between crests of the size, inch.
inline double UnifiedPitch(const UnifiedSize& size) {
    return 1.0 / size.tpi;
}

// The size whose diameter (to a ten-thousandth of an inch) and TPI are these, if any.
std::optional<UnifiedSize> FindUnifiedSize(double diameter, double tpi);

// A diameter as a Unified size writes it: "#10" (0.060 + 0.013 x 10), "1/4", "1 1/8", "1",
// "0.250". Empty when it is none of these.
std::optional<double> ParseUnifiedDiameter(std::string_view text);

// A designation "1/4-20 UNC", "#10-32", "0.250-28 unf", "1/4-20UNC" (letter case and blanks
// free); the series, when given, must be the size's. Empty when it names no size.
std::optional<UnifiedSize> ParseUnifiedSize(std::string_view designation);

// Whether a size matches a filter typed by the user: the beginning of its designation ("1/4",
// "#10-3", "1/4-20 unc"), or a series name ("UNF") that picks the series.
bool UnifiedSizeMatches(const UnifiedSize& size, std::string_view filter);

// Puts the size into the job as a Unified thread: its diameter into D and its pitch times the
// number of starts into P, in the job's units (a job with fewer than one start takes the
// pitch alone).
void ApplyUnifiedSize(const UnifiedSize& size, JobParameters& job);

// The size of a Unified job whose D and P / N (in the job's units) are one of the table.
std::optional<UnifiedSize> JobUnifiedSize(const JobParameters& job);

// The class name of a fit: "3A", "2B", ...; empty for the exact size.
const char* UnifiedClassName(Fit fit, bool internal);

} // namespace spirocut
