#pragma once
// The pipe threads as the registry knows them (standard_registry.h): the parallel threads of
// ISO 228-1 (G, external classes A and B, one internal class) and the internal parallel thread
// of ISO 7-1 (Rp), and the taper threads NPT and NPTF (ASME B1.20.1 and B1.20.3) and R and Rc
// (ISO 7-1), each with its table of sizes and its callouts ("G 1/2" internal, "G 1/2 A",
// "G1/2 B" external; "Rp 1/2"; "1/2-14 NPT", "3/4 NPTF"; "R 1/2" external, "Rc 3/4" internal).
// A taper has no class: its size is where it sits along the axis, so its fit is the exact size.

#include "params/job_parameters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spirocut {

struct SizeTable;      // size_tables.h
struct CalloutGrammar; // callout_grammar.h

// The numbers the jobs keep for them, after ISO metric (0) and Unified (1).
inline constexpr std::int32_t kIso228Number = 2;
inline constexpr std::int32_t kIso7ParallelNumber = 3;
inline constexpr std::int32_t kNptNumber = 4;
inline constexpr std::int32_t kNptfNumber = 5;
inline constexpr std::int32_t kIso7TaperNumber = 6;

// What a fit means on them: external G takes class A (fit 1) and class B (fit 2), internal G
// its one class and Rp its diametral tolerance (both fit 2); 0 is the basic size. Any other
// fit is none of theirs.
inline constexpr Fit kIso228ClassA = Fit::CloseFit;
inline constexpr Fit kIso228ClassB = Fit::MediumFit;
inline constexpr Fit kPipeInternalClass = Fit::MediumFit;

const SizeTable& Iso228SizeTable();
const SizeTable& Iso7ParallelSizeTable();
const CalloutGrammar& Iso228Callout();
const CalloutGrammar& Iso7ParallelCallout();
// "class A", "class B", "tolerance class" (internal G), "Rp tolerance"; empty for a fit the
// standard has not.
const char* Iso228ClassName(Fit fit, bool internal);
const char* Iso7ParallelClassName(Fit fit, bool internal);
// The callout of the job's thread when its D and pitch are a size of the standard's table:
// "G 1/2 A", "G1/2 B" written "G 1/2 B", "G 1/2" inside and at the exact size, "Rp 1/2"; empty
// for a thread of no size of it.
std::string Iso228CalloutOf(const JobParameters& job);
std::string Iso7ParallelCalloutOf(const JobParameters& job);

const SizeTable& NptSizeTable();
const SizeTable& NptfSizeTable();
const SizeTable& Iso7TaperSizeTable();
const CalloutGrammar& NptCallout();
const CalloutGrammar& NptfCallout();
const CalloutGrammar& Iso7TaperCallout();
// A taper's only fit is the exact size: no class name.
const char* TaperClassName(Fit fit, bool internal);

// The length a taper thread of the size (diameter and pitch in the standard's units, as its
// table gives them) has when the user gives none: L2 for an external NPT, L1 plus the wrench
// makeup L3 for an internal one; the useful thread of the basic gauge length for an external
// ISO 7-1 taper, of the largest for an internal one. None for a size the table lacks.
std::optional<double> NptDefaultLength(double diameter, double pitch, bool internal);
std::optional<double> Iso7TaperDefaultLength(double diameter, double pitch, bool internal);

// The taper threads' callouts: "1/2-14 NPT", "1/2 NPT", "3/4 NPTF", "R 1/2", "R1/2", "Rc 3/4".
// The kind is external for R, internal for Rc, unset for NPT.
enum class TaperSeries : std::uint8_t { Npt, Nptf, R, Rc };
struct TaperCallout {
    TaperSeries series = TaperSeries::Npt;
    std::string_view size; // the table's nominal size, "1/2"
    double diameter = 0.0; // NPT: the pipe's outside diameter, inch; ISO 7-1: the
                           // gauge diameter, mm
    double pitch = 0.0;    // in the same unit
    std::optional<ThreadKind> kind;
};
struct TaperCalloutReading {
    std::optional<TaperCallout> callout;
    std::string error; // names the part not understood
};
TaperCalloutReading ParseTaperCallout(std::string_view text);

} // namespace spirocut
