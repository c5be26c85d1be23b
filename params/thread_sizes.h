#pragma once
// The ISO general-purpose metric threads from M1 to M64: every nominal diameter of the first,
// second and third choice with its coarse pitch and every fine pitch listed for it.

#include "params/job_parameters.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

// The number a job keeps for ISO metric threads (ISO 68-1, ISO 965-1).
inline constexpr std::int32_t kIsoMetricNumber = 0;

enum class DiameterChoice : std::uint8_t { First = 1, Second = 2, Third = 3 };

struct ThreadSize {
    double diameter = 0.0; // nominal (major) diameter, mm
    double pitch = 0.0;    // distance between neighbouring crests, mm
    bool coarse = false;   // the diameter's coarse pitch (else a fine one)
    DiameterChoice choice = DiameterChoice::First;
};

// Every size, by diameter and, for one diameter, coarse first and then by falling pitch.
std::span<const ThreadSize> ThreadSizes();

// "M12 × 1.75 coarse", "M12 × 1.5 fine" (the multiplication sign in UTF-8).
std::string ThreadSizeName(const ThreadSize& size);
// "M12x1.75": the designation typed on a command line or in a drawing.
std::string ThreadSizeDesignation(const ThreadSize& size);

// The size whose diameter and pitch are these (to a thousandth of a millimetre), if any.
std::optional<ThreadSize> FindThreadSize(double diameter, double pitch);

// A designation as a machinist writes it: "M12" (the coarse pitch), "M12x1.25", "m12X1,25",
// "M12 × 1.25", "12x1.5". Empty when it names no size of the table.
std::optional<ThreadSize> ParseThreadSize(std::string_view designation);

// The sizes nearest to the diameter (and pitch, when given) of a designation that names none,
// at most `count`, for a message; empty when the designation has no readable diameter.
std::vector<ThreadSize> NearestThreadSizes(std::string_view designation, std::size_t count);

// Whether a size matches a filter typed by the user: "M12", "12", "m12x1.5", "12 x 1,5" and
// "fine" narrow the list; an empty filter matches everything.
bool ThreadSizeMatches(const ThreadSize& size, std::string_view filter);

// Puts the size into the job as an ISO metric thread: its diameter into D and its pitch times
// the number of starts into P, since P is the lead of one helix (a job with fewer than one
// start takes the pitch alone), in the job's units.
void ApplyThreadSize(const ThreadSize& size, JobParameters& job);

// The size whose diameter is the job's D and whose pitch is its P / N (with N below one start,
// P), if any, for an ISO metric job.
std::optional<ThreadSize> JobThreadSize(const JobParameters& job);

// The ISO tolerance class of a fit: "6g", "7H", ...; empty for the exact size.
const char* IsoClassName(Fit fit, bool internal);

} // namespace spirocut
