#pragma once
// A thread standard: its form, the units it computes in, the stock to turn or bore before
// threading, the pitch-diameter tolerance and the cutter's path radii. A standard is its entry
// in the registry of standards (params/standard_registry.h: its number, name, units, sizes,
// callouts, menu item and comment), one implementation of ThreadStandard of the same number,
// and one line in the list of implementations (thread_standard.cpp).

#include "gcode/pipe_threads.h"
#include "gcode/thread_form.h"
#include "params/job_parameters.h"
#include "params/standard_registry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace spirocut {

// The shank of an external thread: its fundamental deviation, the major-diameter tolerance
// and the shank's limits.
struct FitValues {
    double deviation = 0.0;
    double tolerance6 = 0.0;
    double shankUpper = 0.0;
    double shankLower = 0.0; // only meaningful when hasLowerLimit
    bool hasLowerLimit = false;
};

// The bore to make before threading a hole: from the basic minor diameter D1 up to D1 plus
// the minor-diameter tolerance of the fit; "Exact Size" gives D1 alone.
struct BoreValues {
    double pitch = 0.0;         // p = P / N
    double minorDiameter = 0.0; // D1, the smallest bore of every fit
    double tolerance6 = 0.0;    // TD1 of grade 6 (ISO) or of the class (Unified)
    double boreLower = 0.0;     // D1
    double boreUpper = 0.0;     // D1 + TD1 of the grade; only meaningful when hasUpperLimit
    bool hasUpperLimit = false;
};

// The limits of the pitch diameter and the one the path aims at.
struct PitchDiameterValues {
    double tolerance = 0.0;   // Td2 or TD2 of the fit; 0 for "Exact Size"
    double maxMaterial = 0.0; // the pitch diameter at the maximum-material limit
    double minMaterial = 0.0; // at the minimum-material limit
    double aimed = 0.0;       // the pitch diameter the path aims at
};

// Every length a standard gives is in the job's units; each computes in its own units and
// converts once, on the way in and on the way out. Each function throws GenerationError on a
// floating-point fault.
class ThreadStandard {
public:
    virtual ~ThreadStandard() = default;

    // The number a job keeps for the standard (JobParameters::Standard): that of its entry.
    virtual std::int32_t Number() const = 0;
    virtual const ThreadForm& Form() const = 0;

    // Its entry in the registry of standards; throws std::logic_error when the registry has
    // no standard of its number.
    const StandardEntry& Entry() const;
    // "ISO metric", "Unified".
    std::string_view Name() const { return Entry().name; }
    // The units its sizes, tolerances and roundings are given in.
    LengthUnits Units() const { return Entry().units; }

    // The fit text of the "Thread Fit Specified" comment, outside a stud or inside a hole.
    virtual const char* FitName(Fit fit, bool internal) const = 0;
    // The shank of an external thread, the bore of an internal one.
    virtual FitValues ShankFit(const JobParameters& job) const = 0;
    virtual BoreValues Bore(const JobParameters& job) const = 0;
    // The pitch diameter's limits and the one aimed at; shankUpper is that of the shank
    // (the thread diameter D for an internal thread).
    virtual PitchDiameterValues PitchDiameter(const JobParameters& job,
                                              double shankUpper) const = 0;

    // How far the path moves for the aim: FitTarget/100 x tolerance/2 (0 without a tolerance),
    // inward for an external thread, outward for an internal one (the caller applies the sign).
    double AimOffset(const JobParameters& job, double tolerance) const;
    // The cutter's centre path before the aim, from the form: around a shank, and inside a
    // hole.
    double ExternalPathRadius(const JobParameters& job, double shankUpper) const;
    virtual double InternalPathRadius(const JobParameters& job) const;
    // The depth the cutter's tips reach below the crest of an external thread, in plain
    // arithmetic for the checks: not a number when N is 0.
    double ThreadDepth(const JobParameters& job) const;
    bool Tapers() const { return Form().tapers; }
    // Whether its crests and roots must lie within the dryseal limits of truncation
    // (gcode/dryseal_truncation.h): the root, which the cutter's tip flat cuts, is checked.
    virtual bool DrysealRoots() const { return false; }
    // Where a taper thread sits, in the job's units: the gauge plane's depth below CZ and the
    // diameters there, the change of every diameter per unit of depth and the thread's default
    // length; none for a parallel thread. Throws GenerationError for a size its table lacks.
    virtual std::optional<TaperPlacement> Taper(const JobParameters& /*job*/) const {
        return std::nullopt;
    }
    // Why the standard has no such thread (a pipe thread of several starts, a class it has
    // not); empty when it has. A job refused is not cut: its stock and path throw
    // GenerationError with this message, and the command line refuses it beforehand.
    virtual std::string JobRefusal(const JobParameters& /*job*/) const { return {}; }
};

// The implementation of every standard, in the order of registration: one for each entry of
// the registry of standards.
std::span<const ThreadStandard* const> ThreadStandards();
// The implementation of the standard the job follows (StandardEntryOf: a number no standard
// has acts as the first, ISO metric); the first when no implementation has its number.
const ThreadStandard& StandardOf(const JobParameters& job);
// Adds the implementation of a standard whose entry was added (AddStandard). Only at start, as
// AddStandard; refused (false) when the registry has no entry of its number or an
// implementation of that number is there.
bool AddThreadStandard(const ThreadStandard& standard);

// ISO metric threads (ISO 68-1, ISO 965-1), computed in millimetres.
const ThreadStandard& IsoMetricStandard();
// Unified inch threads (ASME B1.1), computed in inches.
const ThreadStandard& UnifiedStandard();
// Parallel pipe threads: ISO 228-1 (G) and ISO 7-1's internal parallel Rp, in millimetres.
const ThreadStandard& Iso228Standard();
const ThreadStandard& Iso7ParallelStandard();
// Taper pipe threads: NPT and NPTF (ASME B1.20.1, B1.20.3) in inches, and ISO 7-1's R and Rc in
// millimetres.
const ThreadStandard& NptStandard();
const ThreadStandard& NptfStandard();
const ThreadStandard& Iso7TaperStandard();

// The conversion of the job's lengths into the units a standard computes in, and of its
// results back into the job's units: one multiplication or division by 25.4 each way, none
// when the units are the same.
class UnitScale {
public:
    UnitScale(const JobParameters& job, LengthUnits standardUnits);

    // Whether the job is in the standard's units already.
    bool Same() const { return same_; }
    double In(double value) const;
    double Out(double value) const;
    FitValues Out(FitValues values) const;
    BoreValues Out(BoreValues values) const;
    PitchDiameterValues Out(PitchDiameterValues values) const;
    // The job with its thread's lengths (D, P, TD) in the standard's units.
    JobParameters In(const JobParameters& job) const;

private:
    bool same_ = true;
    bool toInches_ = false; // the job in mm, the standard in inches; else the other way
};

} // namespace spirocut
