#pragma once
// The cutter's cutting data: the spindle speed and the feed at the cutting edge that a cutter
// maker's numbers give (cutting speed Vc at the tool diameter, feed per tooth Fz, number of
// teeth), the start block's codes, and the radial passes cutter makers suggest by pitch.

#include "params/job_parameters.h"

#include <cstdint>
#include <optional>
#include <string>

namespace spirocut {

// The bounds of a spindle speed the checks take as plausible, rev/min.
inline constexpr double kMinSpindleSpeed = 100.0;
inline constexpr double kMaxSpindleSpeed = 60000.0;
// A chip per tooth thinner than this lets the cutter rub instead of cutting, mm.
inline constexpr double kMinFeedPerTooth = 0.005;

// Whether the job takes its spindle speed and feed from cutting data: Teeth at least 1, Vc
// and Fz above 0.
bool HasCuttingData(const JobParameters& job);

// The spindle speed S = round(1000 Vc / (pi TD)), rev/min; empty without cutting data. It is
// not finite when TD is not above 0.
std::optional<double> SpindleSpeed(const JobParameters& job);

// The feed at the cutting edge, S Fz Teeth, mm/min; empty without cutting data.
std::optional<double> EdgeFeed(const JobParameters& job);

// The feed the program corrects to the tool centre: the edge feed with cutting data, else F.
double SurfaceFeed(const JobParameters& job);

// What cutting data sets in the record: F becomes the edge feed (nothing changes without
// cutting data). Returns whether F changed.
bool ApplyCuttingData(JobParameters& job);

// The coolant the start block switches on; any other value of Coolant acts as None.
enum class CoolantKind : std::int32_t { None = 0, Flood = 1, Mist = 2 };
CoolantKind CoolantOf(const JobParameters& job);

// The work offset the start block selects: 1 to 6 for G54 to G59; any other value selects
// none (0).
std::int32_t WorkOffsetOf(const JobParameters& job);

// The largest program number both Fanuc and Haas controls take (four digits).
inline constexpr std::int32_t kLargestProgramNumber = 9999;
// The program's number, 1 to kLargestProgramNumber; 0 (no frame) for any other value.
std::int32_t ProgramNumberOf(const JobParameters& job);

// The radial passes cutter makers suggest for steel by the pitch of the tooth form (the pitch
// between crests, P / N): up to 0.7 mm 2, up to 1 mm 3, up to 1.25 mm 4, up to 1.75 mm 5, up
// to 2 mm 6, coarser 7. 0 for a pitch that is not above 0.
std::int32_t SuggestedRadialPasses(double pitch);

// The pitch between crests the cutter's tooth form must cut, P / N; not finite when N is 0.
double CrestPitch(const JobParameters& job);

// The crest pitch in millimetres, whatever the job's units: what the passes suggested by pitch
// are judged on.
double CrestPitchMillimetres(const JobParameters& job);

// The crest pitch as a hint names it: in the job's units with their decimals ("1.75 mm",
// "0.0769 in"); an inch job adds the millimetres, a Unified job the threads per inch
// ("0.0769 in (13 threads per inch, 1.954 mm)").
std::string CrestPitchText(const JobParameters& job, char decimalSeparator);

// Whether the job's cutter names a pitch range (MinPitch or MaxPitch above 0), and whether the
// crest pitch lies in it (a bound of 0 or less leaves that side open).
bool HasPitchRange(const JobParameters& job);
bool PitchWithinCutter(const JobParameters& job);

} // namespace spirocut
