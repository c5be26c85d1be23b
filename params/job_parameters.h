#pragma once
// The record of one job: every input field's value and the options chosen from the menus.

#include "params/hole_list.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spirocut {

// How the I and J words of an arc are written. The field is signed 8-bit and may hold a
// value outside the five notations (from an edited settings file); it is kept as it is.
enum class ArcCentre : std::int8_t { Absolute = 0, CP1 = 1, P1C = 2, CP2 = 3, P2C = 4 };

// Tolerance class of the finished thread. Any value outside 0..3 acts as ExactSize.
enum class Fit : std::int8_t { ExactSize = 0, CloseFit = 1, MediumFit = 2, FreeFit = 3 };

// Which side of the work the thread is cut on: a bolt or stud (External), or a tapped hole or
// nut (Internal). Signed 8-bit like CentreType; any value but Internal acts as External.
enum class ThreadKind : std::int8_t { External = 0, Internal = 1 };

// The hand of the thread's helix: a right-hand helix rises as it turns anticlockwise seen
// from above. Signed 8-bit like ThreadType; any value but Left acts as Right.
enum class ThreadHand : std::int8_t { Right = 0, Left = 1 };

// How the cutter meets the work, with the spindle turning clockwise: climb milling runs
// clockwise around a stud and anticlockwise inside a hole, conventional milling the other
// way. Signed 8-bit; any value but Conventional acts as Climb.
enum class MillingDirection : std::int8_t { Climb = 0, Conventional = 1 };

// The bounds of the cutting options, which every reading of them keeps to.
inline constexpr std::int32_t kMinRadialPasses = 1;
inline constexpr std::int32_t kMaxRadialPasses = 50;
inline constexpr double kMinFitTarget = 0.0;
inline constexpr double kMaxFitTarget = 100.0;
// The controller that runs the program. A preset sets the arc-centre notation and the use of
// G90.1/G91.1 that the controller reads, names it in the program and adds its own checks.
// Signed 8-bit like CentreType; any value outside 0..4 acts as AsSet.
enum class ControllerPreset : std::int8_t {
    AsSet = 0,     // the notation and codes of the Edit menu, nothing more
    LinuxCnc = 1,  // Absolute, G90.1 on
    Grbl = 2,      // GRBL and grblHAL: C-P1, codes off
    FanucHaas = 3, // C-P1, codes off
    Mach = 4,      // Mach3 and Mach4: C-P1, G90.1 on
};

struct JobParameters {
    double toolD = 0.0;
    double toolD1 = 0.0;
    double toolL = 0.0;
    double toolL1 = 0.0;
    std::int32_t toolN = 0;
    double CX = 0.0;
    double CY = 0.0;
    double CZ = 0.0;
    double D = 0.0;
    double F = 0.0;
    double G = 0.0;
    double L = 0.0;
    std::int32_t N = 0;
    double P = 0.0;
    double SA = 0.0;
    ArcCentre CentreType = ArcCentre::Absolute;
    bool UseG901 = false;
    std::string Header;
    std::string Footer;
    Fit ThreadFit = Fit::ExactSize;
    ThreadKind ThreadType = ThreadKind::External;
    // The cutting strategy: the helix's hand, climb or conventional milling, the number of
    // radial passes that share the depth (1 to 50), a spring pass repeating the last one, and
    // how far (0 to 100 %) the pitch diameter is aimed into its tolerance.
    ThreadHand Hand = ThreadHand::Right;
    MillingDirection Direction = MillingDirection::Climb;
    std::int32_t RadialPasses = 1;
    bool SpringPass = false;
    double FitTarget = 0.0;
    ControllerPreset Controller = ControllerPreset::AsSet;
    // Wear compensation: the program switches the controller's cutter compensation on (G41 or
    // G42 with the tool number as D register) around each start's helix, so that the register
    // holds only the cutter's wear; the path stays the tool centre's.
    bool CutterComp = false;
    // Several holes cut with the same thread: their centres and tops. Empty means the one
    // hole at CX, CY, CZ. HoleOrder: 1 cuts them in the shortest travel's order, any other
    // value as listed (see HoleOrdering). SafeZ: the absolute height of every move between
    // holes; empty means the highest hole's clearance height (its top plus G plus TL1).
    std::vector<Hole> Holes;
    std::int32_t HoleOrder = 0;
    std::optional<double> SafeZ;
    // The cutter picked from the tool library, by its name there (empty: none named).
    std::string ToolName;
    // The cutter's cutting data (params/cutting_data.h): its number of teeth (0: no cutting
    // data), the cutting speed at the tool diameter TD (m/min) and the feed per tooth at the
    // cutting edge (mm); and the pitches its tooth form cuts, mm (0: any).
    std::int32_t Teeth = 0;
    double Vc = 0.0;
    double Fz = 0.0;
    double MinPitch = 0.0;
    double MaxPitch = 0.0;
    // The width of the flat at the tips of the cutter's tooth (0: sharp), in the job's units:
    // the flanks stand that much wider apart at the tip than a sharp tooth's.
    double TipFlat = 0.0;
    // The profile angle of the cutter's tooth, degrees: 60 for the 60-degree threads (ISO
    // metric, Unified, NPT), 55 for the Whitworth form of the British pipe threads.
    double ToolAngle = 60.0;
    // The start block: the tool change, tool length offset, work offset, spindle start and
    // coolant after the header, coolant off and spindle stop before the footer. Coolant: 0
    // none, 1 flood (M8), 2 mist (M7); WorkOffset: 0 none, 1 to 6 for G54 to G59.
    bool StartBlock = false;
    std::int32_t Coolant = 0;
    std::int32_t WorkOffset = 0;
    // The program's number: 0 writes no frame; under a controller that numbers its programs
    // (Fanuc, Haas) 1 to 9999 frames the program in "%" lines with "O<n> (<name>)" first.
    std::int32_t ProgramNumber = 0;
    // Inside a drilled bore, the tool rapids down the bore's centre to one clearance above the
    // start of the helix instead of feeding all the way from clearance height.
    bool RapidInBore = false;
    // The profile as cut: the cutter's sweep around the thread widens the groove beyond the
    // tooth's V, so the path moves until the pitch diameter as cut lands on the aim.
    bool ProfileCorrection = false;
    // The pitch diameter as cut in the opening comments also where the cutter's sweep takes
    // more than a quarter of its tolerance, without the correction.
    bool SweepComment = false;
    // The thread written once as a subprogram about the hole's centre and top and called once
    // for each hole, where the controller has subprograms; and the whole turns of a helix run
    // as one arc with their count, where the controller reads that (LinuxCNC's P word).
    bool Subprograms = false;
    bool TurnsInOneArc = false;
    // The units every length of the job is typed, stored and written in (LengthUnits), the
    // number of the thread standard its fits follow (standard_registry.h), and where the ISO
    // tolerances come from
    // (ToleranceSource). Each is kept as read; a value outside the choices acts as the first.
    std::int32_t Units = 0;
    std::int32_t Standard = 0;
    std::int32_t Tolerances = 0;
};

// Millimetres (lengths in mm, feeds in mm/min) or inches (in, in/min).
enum class LengthUnits : std::int32_t { Millimetres = 0, Inches = 1 };
// The ISO tolerances computed from the formulas of ISO 965-1, or as ISO 965-1 and 965-2
// tabulate them.
enum class ToleranceSource : std::int32_t { Computed = 0, Tabulated = 1 };

// The millimetres of one inch, the metres of one foot.
inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kMetresPerFoot = 0.3048;

inline bool IsInch(const JobParameters& job) {
    return job.Units == static_cast<std::int32_t>(LengthUnits::Inches);
}
inline bool HasTabulatedTolerances(const JobParameters& job) {
    return job.Tolerances == static_cast<std::int32_t>(ToleranceSource::Tabulated);
}

// A length given in millimetres, in the job's units (the millimetres themselves for a job in
// millimetres).
inline double JobLength(const JobParameters& job, double millimetres) {
    return IsInch(job) ? millimetres / kMillimetresPerInch : millimetres;
}

// Switches the job to the units, converting every length (the tool, the centre, D, P, G, L,
// the holes and the safe height, the feed per tooth Fz and the cutter's pitch range), the feed
// rate F and the cutting speed Vc (m/min or ft/min), so that it stays the same physical job.
// Inches become millimetres to 15 significant digits; millimetres become the shortest inch
// value that comes back to them, so that a job converted there and back again is the job it
// was (and an inch job of typed values likewise). Nothing changes when the job is in those units
// already.
void ConvertJobUnits(JobParameters& job, LengthUnits units);

// The order of the holes. The record keeps HoleOrder as read; any value but ShortestTravel
// acts as AsListed.
enum class HoleOrdering : std::int32_t { AsListed = 0, ShortestTravel = 1 };

inline HoleOrdering OrderingOf(const JobParameters& job) {
    return job.HoleOrder == static_cast<std::int32_t>(HoleOrdering::ShortestTravel)
               ? HoleOrdering::ShortestTravel
               : HoleOrdering::AsListed;
}

inline bool IsLeftHand(const JobParameters& job) {
    return job.Hand == ThreadHand::Left;
}
inline bool IsConventional(const JobParameters& job) {
    return job.Direction == MillingDirection::Conventional;
}

// Whether every cutting option is at its default, so that the program is the plain one.
inline bool HasDefaultStrategy(const JobParameters& job) {
    return !IsLeftHand(job) && !IsConventional(job) && job.RadialPasses == 1 && !job.SpringPass &&
           job.FitTarget == 0.0;
}

// Whether the job mills an internal thread (any other ThreadType value is external).
inline bool IsInternal(const JobParameters& job) {
    return job.ThreadType == ThreadKind::Internal;
}

// The values taken when the settings file lacks a key or cannot be read.
JobParameters StoredDefaults();

// The thread length never exceeds the tool length: an L above toolL becomes toolL (an L equal
// to it stays). Returns whether L was changed. Applied wherever L is read or corrected.
bool LimitThreadLength(JobParameters& job);

// Keeps RadialPasses within 1 to 50 and FitTarget within 0 to 100 (not a number becomes 0).
// Return whether they changed the value.
bool LimitRadialPasses(JobParameters& job);
bool LimitFitTarget(JobParameters& job);

// The number of input fields: the rows of the table of fields (params/job_fields.h) that have
// one (the table checks it when it is built).
inline constexpr std::size_t kInputFieldCount = 17;

// A member's place among the input fields, from the table of fields; kInputFieldCount for a
// member that has no input field.
std::size_t InputFieldPlace(double JobParameters::*member);
std::size_t InputFieldPlace(std::int32_t JobParameters::*member);
std::size_t InputFieldPlace(std::string JobParameters::*member);

// The texts of the input fields, in the order ShowParameters writes them (the table
// of fields names each one's place and the member it is read into); a text is found by its
// place or by that member: texts[&JobParameters::L].
struct FieldTexts {
    std::array<std::string, kInputFieldCount> byPlace;

    template <typename T> std::string& operator[](T JobParameters::*member) {
        return byPlace.at(InputFieldPlace(member));
    }
    template <typename T> const std::string& operator[](T JobParameters::*member) const {
        return byPlace.at(InputFieldPlace(member));
    }
};

// Fills the members that have an input field from the field texts (the options are left
// alone). When L came out above toolL it is limited to toolL, and the result holds the text
// that must replace the L field's text; otherwise it is empty.
std::optional<std::string> ReadParameters(const FieldTexts& texts, JobParameters& job,
                                          char decimalSeparator);

// The field texts that show the record: reals in general form, integers as integers,
// header and footer unchanged.
FieldTexts ShowParameters(const JobParameters& job, char decimalSeparator);

} // namespace spirocut
