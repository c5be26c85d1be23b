// The job's fields and what each kind does when a value is loaded, stored, shown and read.

#include "params/job_fields.h"

#include "params/blanks.h"
#include "params/letter_case.h"
#include "params/number_text.h"
#include "params/standard_registry.h"
#include "params/text_encoding.h"

#include <algorithm>
#include <type_traits>

namespace spirocut {

namespace {

constexpr std::string_view kThreadMill = "ThreadMill";
constexpr std::string_view kExternalThread = "ExternalThread";
constexpr std::string_view kGCode = "GCode";
constexpr std::string_view kMachining = "Machining";
constexpr std::string_view kCutting = "Cutting";
constexpr std::string_view kProgram = "Program";

// The Standard menu's items are the registry's standards.
constexpr ListedChoices kStandardChoices{[] { return Standards().size(); }, StandardChoicesText};

constexpr auto kJobFields = std::to_array<JobField>({
    {.section = kThreadMill,
     .key = "toolD",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::toolD,
     .storedDefault = 6.35,
     .objectName = "toolDEdit",
     .fieldPosition = 0,
     .inputFallback = 6.0,
     .cutter = CutterGroup::Tool,
     .listCaption = "TD",
     .meaning = "tool diameter TD at the cutting tips, mm"},
    {.section = kThreadMill,
     .key = "toolD1",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::toolD1,
     .storedDefault = 4.0,
     .objectName = "toolD1Edit",
     .fieldPosition = 1,
     .inputFallback = 4.0,
     .cutter = CutterGroup::Tool,
     .listCaption = "TD1",
     .meaning = "neck diameter TD1 above the tips, mm"},
    {.section = kThreadMill,
     .key = "toolL",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::toolL,
     .storedDefault = 12.5,
     .objectName = "toolLEdit",
     .fieldPosition = 2,
     .inputFallback = 12.0,
     .cutter = CutterGroup::Tool,
     .listCaption = "TL",
     .meaning = "tool length TL: the deepest the tool reaches, mm"},
    {.section = kThreadMill,
     .key = "toolL1",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::toolL1,
     .storedDefault = 1.5,
     .objectName = "toolL1Edit",
     .fieldPosition = 3,
     .inputFallback = 2.0,
     .cutter = CutterGroup::Tool,
     .listCaption = "TL1",
     .meaning = "length TL1 from the cutting point to the tool bottom, mm"},
    {.section = kThreadMill,
     .key = "toolN",
     .kind = FieldKind::Integer,
     .quantity = Quantity::Identifier,
     .member = &JobParameters::toolN,
     .storedDefault = 0,
     .objectName = "toolNEdit",
     .fieldPosition = 4,
     .inputFallback = 0,
     .cutter = CutterGroup::Tool,
     .listCaption = "Tool",
     .meaning = "tool number of the thread mill: the T and H numbers of the start block "
                "(StartBlock) and the D register of cutter compensation"},
    {.section = kThreadMill,
     .key = "Use G90.1",
     .kind = FieldKind::Boolean,
     .quantity = Quantity::Choice,
     .member = &JobParameters::UseG901,
     .storedDefault = 1,
     .optionItems = {"ShowG9011"},
     .meaning = "1: write G90.1/G91.1 with the arcs, 0: leave them out"},
    {.section = kExternalThread,
     .key = "F",
     .kind = FieldKind::Real,
     .quantity = Quantity::Feed,
     .member = &JobParameters::F,
     .storedDefault = 100.0,
     .objectName = "FEdit",
     .fieldPosition = 8,
     .inputFallback = 100.0,
     .meaning = "surface feed rate F at the cutting edge, mm/min (with cutting data, Teeth "
                "Vc Fz, the edge feed S x Fz x Teeth takes its place)"},
    {.section = kExternalThread,
     .key = "CX",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::CX,
     .storedDefault = 0.0,
     .objectName = "CXEdit",
     .fieldPosition = 5,
     .inputFallback = 0.0,
     .meaning = "thread centre X, mm"},
    {.section = kExternalThread,
     .key = "CY",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::CY,
     .storedDefault = 0.0,
     .objectName = "CYEdit",
     .fieldPosition = 6,
     .inputFallback = 0.0,
     .meaning = "thread centre Y, mm"},
    {.section = kExternalThread,
     .key = "CZ",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::CZ,
     .storedDefault = 0.0,
     .objectName = "CZEdit",
     .fieldPosition = 7,
     .inputFallback = 0.0,
     .meaning = "top of the thread Z, mm"},
    {.section = kExternalThread,
     .key = "SA",
     .kind = FieldKind::Real,
     .quantity = Quantity::Angle,
     .member = &JobParameters::SA,
     .storedDefault = 0.0,
     .objectName = "SAEdit",
     .fieldPosition = 9,
     .inputFallback = 0.0,
     .meaning = "start angle SA, degrees"},
    {.section = kExternalThread,
     .key = "N",
     .kind = FieldKind::Integer,
     .quantity = Quantity::Count,
     .member = &JobParameters::N,
     .storedDefault = 1,
     .objectName = "NEdit",
     .fieldPosition = 13,
     .inputFallback = 1,
     .meaning = "number of starts N"},
    {.section = kExternalThread,
     .key = "D",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::D,
     .storedDefault = 12.0,
     .objectName = "DEdit",
     .fieldPosition = 10,
     .inputFallback = 12.0,
     .meaning = "thread major diameter D, mm"},
    {.section = kExternalThread,
     .key = "G",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::G,
     .storedDefault = 2.0,
     .objectName = "GEdit",
     .fieldPosition = 11,
     .inputFallback = 2.0,
     .meaning = "clearance G above the work, mm"},
    // The thread length falls back to the tool length read before it and never exceeds it.
    {.section = kExternalThread,
     .key = "L",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::L,
     .storedDefault = 10.0,
     .objectName = "LEdit",
     .fieldPosition = 12,
     .fallbackFrom = &JobParameters::toolL,
     .afterRead = &LimitThreadLength,
     .meaning = "thread length L (at most TL), mm"},
    {.section = kExternalThread,
     .key = "P",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::P,
     .storedDefault = 1.0,
     .objectName = "PEdit",
     .fieldPosition = 14,
     .inputFallback = 1.0,
     .meaning = "pitch P: the lead of one helix, mm"},
    {.section = kExternalThread,
     .key = "CentreType",
     .kind = FieldKind::Integer8,
     .quantity = Quantity::Choice,
     .member = &JobParameters::CentreType,
     .storedDefault = 0,
     .optionItems = {"Absolute1", "CP11", "P1C1", "CP21", "P2C1"},
     .meaning = "arc centre notation: 0 absolute, 1 C-P1, 2 P1-C, 3 C-P2, 4 P2-C"},
    {.section = kGCode,
     .key = "Header",
     .kind = FieldKind::Text,
     .quantity = Quantity::Text,
     .member = &JobParameters::Header,
     .storedText = "",
     .objectName = "GCodeHeaderEdit",
     .fieldPosition = 15,
     .meaning = "G-code lines written before the program"},
    {.section = kGCode,
     .key = "Footer",
     .kind = FieldKind::Text,
     .quantity = Quantity::Text,
     .member = &JobParameters::Footer,
     .storedText = "M2",
     .objectName = "GCodeFooterEdit",
     .fieldPosition = 16,
     .meaning = "G-code lines written after the program"},
    {.section = kMachining,
     .key = "ThreadType",
     .kind = FieldKind::Thread8,
     .quantity = Quantity::Choice,
     .member = &JobParameters::ThreadType,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .optionItems = {"ExternalThread1", "InternalThread1"},
     .meaning = "the thread: 0 an external thread (a bolt or stud), 1 an internal thread (a "
                "tapped hole or nut)"},
    // The cutting strategy, chosen in the Machining menu and its Cutting Passes dialog.
    {.section = kMachining,
     .key = "Hand",
     .kind = FieldKind::Hand8,
     .quantity = Quantity::Choice,
     .member = &JobParameters::Hand,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .optionItems = {"RightHandThread1", "LeftHandThread1"},
     .unknownMarksFirst = true,
     .meaning = "the hand of the thread: 0 right-hand, 1 left-hand"},
    {.section = kMachining,
     .key = "Direction",
     .kind = FieldKind::Direction8,
     .quantity = Quantity::Choice,
     .member = &JobParameters::Direction,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .optionItems = {"ClimbMilling1", "ConventionalMilling1"},
     .unknownMarksFirst = true,
     .meaning = "the milling direction: 0 climb, 1 conventional"},
    {.section = kMachining,
     .key = "RadialPasses",
     .kind = FieldKind::Integer,
     .quantity = Quantity::Count,
     .member = &JobParameters::RadialPasses,
     .storedDefault = 1,
     .afterRead = &LimitRadialPasses,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .meaning = "radial passes that split the thread depth, 1 to 50"},
    {.section = kMachining,
     .key = "SpringPass",
     .kind = FieldKind::Boolean,
     .quantity = Quantity::Choice,
     .member = &JobParameters::SpringPass,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .meaning = "1 repeats the final pass once more (a spring pass), 0 does not"},
    {.section = kMachining,
     .key = "FitTarget",
     .kind = FieldKind::Real,
     .quantity = Quantity::Percent,
     .member = &JobParameters::FitTarget,
     .storedDefault = 0.0,
     .afterRead = &LimitFitTarget,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .meaning = "how far the path aims into the pitch-diameter tolerance, 0 to 100 % (0: the "
                "maximum-material limit)"},
    {.section = kMachining,
     .key = "Controller",
     .kind = FieldKind::Controller8,
     .quantity = Quantity::Choice,
     .member = &JobParameters::Controller,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .meaning = "the controller that runs the program: 0 as set in the Edit menu (CentreType, "
                "Use G90.1), 1 LinuxCNC, 2 GRBL / grblHAL, 3 Fanuc / Haas, 4 Mach3 / Mach4 "
                "(--set also sets CentreType and Use G90.1 to what that controller reads; "
                "--check adds its checks)"},
    {.section = kMachining,
     .key = "CutterComp",
     .kind = FieldKind::Boolean,
     .quantity = Quantity::Choice,
     .member = &JobParameters::CutterComp,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .optionItems = {"CutterCompensation1"},
     .meaning = "1 switches cutter compensation (G41/G42, D the tool number) on around each "
                "helix for the cutter's wear, 0 writes the tool centre's path alone"},
    // Several holes: the order they are cut in and the height of the moves between them.
    {.section = kMachining,
     .key = "HoleOrder",
     .kind = FieldKind::Integer,
     .quantity = Quantity::Choice,
     .member = &JobParameters::HoleOrder,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .meaning = "the order of the holes of [Holes]: 0 as listed, 1 the shortest travel (the "
                "first hole stays first)"},
    {.section = kMachining,
     .key = "SafeZ",
     .kind = FieldKind::OptionalReal,
     .quantity = Quantity::Length,
     .member = &JobParameters::SafeZ,
     .storedText = "",
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .meaning = "absolute Z of every move between holes, mm; empty: the highest hole's "
                "clearance height (its top plus G plus TL1)"},
    // The cutter's name in the tool library, its cutting data and the pitches it cuts.
    {.section = kMachining,
     .key = "ToolName",
     .kind = FieldKind::Text,
     .quantity = Quantity::Text,
     .member = &JobParameters::ToolName,
     .storedText = "",
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .meaning = "the name of the cutter in the tool library (Tools.ini) the job's cutter was "
                "picked from; empty: none"},
    {.section = kCutting,
     .key = "Teeth",
     .kind = FieldKind::Integer,
     .quantity = Quantity::Count,
     .member = &JobParameters::Teeth,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .cutter = CutterGroup::CuttingData,
     .listCaption = "Teeth",
     .meaning = "number of teeth of the cutter; 0: no cutting data, F is typed. With Teeth, Vc "
                "and Fz above 0: S = round(1000 Vc / (pi TD)) and F = S x Fz x Teeth (in an "
                "inch job: S = round(12 Vc / (pi TD)))"},
    {.section = kCutting,
     .key = "Vc",
     .kind = FieldKind::Real,
     .quantity = Quantity::CuttingSpeed,
     .member = &JobParameters::Vc,
     .storedDefault = 0.0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .cutter = CutterGroup::CuttingData,
     .meaning = "cutting speed at the tool diameter TD, m/min (ft/min in an inch job)"},
    {.section = kCutting,
     .key = "Fz",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::Fz,
     .storedDefault = 0.0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .cutter = CutterGroup::CuttingData,
     .meaning = "feed per tooth at the cutting edge, mm (inches in an inch job)"},
    {.section = kCutting,
     .key = "MinPitch",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::MinPitch,
     .storedDefault = 0.0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .cutter = CutterGroup::CuttingData,
     .meaning = "the finest pitch the cutter's tooth form cuts, mm; 0: any (--check names a "
                "thread pitch P / N below it)"},
    {.section = kCutting,
     .key = "MaxPitch",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::MaxPitch,
     .storedDefault = 0.0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .cutter = CutterGroup::CuttingData,
     .meaning = "the coarsest pitch the cutter's tooth form cuts, mm; 0: any (--check names a "
                "thread pitch P / N above it)"},
    {.section = kCutting,
     .key = "TipFlat",
     .kind = FieldKind::Real,
     .quantity = Quantity::Length,
     .member = &JobParameters::TipFlat,
     .storedDefault = 0.0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .cutter = CutterGroup::CuttingData,
     .libraryOnlyWhenChanged = true,
     .meaning = "the width of the flat at the tips of the cutter's tooth, mm; 0: sharp (the path "
                "moves so that the flanks still land the pitch diameter on the aim)"},
    {.section = kCutting,
     .key = "ToolAngle",
     .kind = FieldKind::Real,
     .quantity = Quantity::Angle,
     .member = &JobParameters::ToolAngle,
     .storedDefault = 60.0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .cutter = CutterGroup::CuttingData,
     .listCaption = "Angle",
     .libraryOnlyWhenChanged = true,
     .onlyValues = kToolAngles,
     .meaning = "the profile angle of the cutter's tooth, degrees: 60 or 55 (--check names a "
                "thread whose flanks stand at another angle)"},
    // The start block and the end block around the thread.
    {.section = kProgram,
     .key = "StartBlock",
     .kind = FieldKind::Boolean,
     .quantity = Quantity::Choice,
     .member = &JobParameters::StartBlock,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .meaning = "1 writes a start block after the header (T toolN M6, G43 H toolN where the "
                "controller has them, the work offset, S M3 from the cutting data, the "
                "coolant) and M9, M5 before the footer; 0 none"},
    {.section = kProgram,
     .key = "Coolant",
     .kind = FieldKind::Integer,
     .quantity = Quantity::Choice,
     .member = &JobParameters::Coolant,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .meaning = "the start block's coolant: 0 none, 1 flood (M8), 2 mist (M7)"},
    {.section = kProgram,
     .key = "WorkOffset",
     .kind = FieldKind::Integer,
     .quantity = Quantity::Choice,
     .member = &JobParameters::WorkOffset,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .meaning = "the start block's work offset: 0 none, 1 to 6 for G54 to G59"},
    // The units of the job's lengths, the standard of its thread and the source of the ISO
    // tolerances: files of jobs that never chose them stay as they were.
    {.section = kMachining,
     .key = "Units",
     .kind = FieldKind::Integer,
     .quantity = Quantity::Choice,
     .member = &JobParameters::Units,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .optionItems = {"Millimetres1", "Inches1"},
     .unknownMarksFirst = true,
     .meaning = "the units of every length: 0 millimetres (feeds in mm/min, G21), 1 inches "
                "(feeds in in/min, the program in G20 with 4 decimals)"},
    {.section = kMachining,
     .key = "Standard",
     .kind = FieldKind::Integer,
     .quantity = Quantity::Choice,
     .member = &JobParameters::Standard,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .unknownMarksFirst = true,
     .listed = &kStandardChoices,
     .meaning = "the thread standard:"},
    {.section = kMachining,
     .key = "Tolerances",
     .kind = FieldKind::Integer,
     .quantity = Quantity::Choice,
     .member = &JobParameters::Tolerances,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .optionItems = {"ComputedTolerances1", "TabulatedTolerances1"},
     .unknownMarksFirst = true,
     .meaning = "the ISO tolerances: 0 computed from the formulas of ISO 965-1, 1 as ISO 965-1 "
                "and 965-2 tabulate them (the bore of an internal thread, the shank of an "
                "external one and every pitch-diameter tolerance)"},
    // The program's frame and the entry down a bore: files of jobs that never chose them stay
    // as they were.
    {.section = kProgram,
     .key = "ProgramNumber",
     .kind = FieldKind::Integer,
     .quantity = Quantity::Identifier,
     .member = &JobParameters::ProgramNumber,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .meaning = "the program's number under Fanuc / Haas: 1 to 9999 starts the program with % "
                "and O<n> (<name>) and ends it with %; 0 writes no frame (other controllers "
                "write none)"},
    {.section = kMachining,
     .key = "RapidInBore",
     .kind = FieldKind::Boolean,
     .quantity = Quantity::Choice,
     .member = &JobParameters::RapidInBore,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .optionItems = {"RapidInBore1"},
     .meaning = "an internal thread's drilled bore: 1 rapids down the bore's centre to one "
                "clearance G above the helix's start and feeds from there, 0 feeds down from "
                "clearance height"},
    {.section = kMachining,
     .key = "ProfileCorrection",
     .kind = FieldKind::Boolean,
     .quantity = Quantity::Choice,
     .member = &JobParameters::ProfileCorrection,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .optionItems = {"ProfileCorrection1"},
     .meaning = "the profile as cut: 1 moves the path so that the pitch diameter the cutter's "
                "sweep leaves lands on the aim (and says so in the opening comments), 0 aims "
                "the tooth's own V"},
    {.section = kProgram,
     .key = "SweepComment",
     .kind = FieldKind::Boolean,
     .quantity = Quantity::Choice,
     .member = &JobParameters::SweepComment,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .optionItems = {"SweepComment1"},
     .meaning = "1 writes the pitch diameter as cut in the opening comments also where the "
                "cutter's sweep takes more than a quarter of its tolerance; 0 writes it only "
                "with ProfileCorrection"},
    {.section = kProgram,
     .key = "Subprograms",
     .kind = FieldKind::Boolean,
     .quantity = Quantity::Choice,
     .member = &JobParameters::Subprograms,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .optionItems = {"Subprograms1"},
     .meaning = "1 writes the thread of a hole list once, as a subprogram about the hole's "
                "centre and top, and calls it once for each hole (where the controller has "
                "subprograms); 0 writes every hole out"},
    {.section = kProgram,
     .key = "TurnsInOneArc",
     .kind = FieldKind::Boolean,
     .quantity = Quantity::Choice,
     .member = &JobParameters::TurnsInOneArc,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true,
     .leftOutAtDefault = true,
     .optionItems = {"TurnsInOneArc1"},
     .meaning = "1 runs the whole turns of each helix as one arc with their count in a P word "
                "(LinuxCNC); 0 writes one arc a turn"},
    // The thread fit: a job file keeps it among its keys; the settings file keeps it apart,
    // only once it is not the exact size (WindowSettings in params/settings_file.h).
    {.section = kThreadFitSection,
     .key = kThreadFitKey,
     .kind = FieldKind::Fit8,
     .quantity = Quantity::Choice,
     .member = &JobParameters::ThreadFit,
     .storedDefault = 0,
     .optionItems = {"ExactSize1", "CloseFit1", "MediumFit1", "FreeFit1"},
     .jobFileOnly = true,
     .meaning = "the thread fit: 0 exact size, 1 close, 2 medium, 3 free, as --fit (the "
                "settings file keeps it apart, once it is not the exact size)"},
});

// The rows of the settings file: those before the rows only job files keep.
constexpr std::size_t kSettingsRowCount = static_cast<std::size_t>(
    std::count_if(kJobFields.begin(), kJobFields.end(),
                  [](const JobField& field) { return !field.jobFileOnly; }));

// Every row's member is of its kind, a quantity that changes with the units is a real, a
// row of a few values takes its stored default, a cutter's row is a number with a key of its own,
// the input fields' places are those of the fields, each once, and the rows only job files keep
// come after the settings file's.
constexpr bool TableIsConsistent() {
    std::array<int, kInputFieldCount> seen{};
    for (std::size_t i = 0; i < kJobFields.size(); ++i) {
        const JobField& field = kJobFields[i];
        if (field.jobFileOnly != (i >= kSettingsRowCount) ||
            (field.jobFileOnly && field.HasInputField())) {
            return false;
        }
        if (field.member.index() != static_cast<std::size_t>(field.kind)) {
            return false;
        }
        const bool real = field.kind == FieldKind::Real || field.kind == FieldKind::OptionalReal;
        if (ChangesWithUnits(field.quantity) && !real) {
            return false;
        }
        // A field of a few values is a real whose stored default is one of them.
        if (!field.onlyValues.empty() &&
            (field.kind != FieldKind::Real ||
             std::find(field.onlyValues.begin(), field.onlyValues.end(), field.storedDefault) ==
                 field.onlyValues.end())) {
            return false;
        }
        if (field.cutter != CutterGroup::None &&
            (field.jobFileOnly || !(real || field.kind == FieldKind::Integer))) {
            return false;
        }
        if (!field.listCaption.empty() && field.cutter == CutterGroup::None) {
            return false;
        }
        // The main window's fields give the tool, the Cutting Data dialog the cutting data.
        if ((field.cutter == CutterGroup::Tool && !field.HasInputField()) ||
            (field.cutter == CutterGroup::CuttingData && field.HasInputField())) {
            return false;
        }
        if (field.HasInputField() == field.objectName.empty()) {
            return false;
        }
        if (field.HasInputField()) {
            if (field.fieldPosition >= static_cast<int>(kInputFieldCount)) {
                return false;
            }
            ++seen[static_cast<std::size_t>(field.fieldPosition)];
        }
    }
    return std::all_of(seen.begin(), seen.end(), [](int count) { return count == 1; });
}
static_assert(TableIsConsistent(), "every row's member matches its kind; field places unique");

constexpr std::array<const JobField*, kInputFieldCount> OrderInputFields() {
    std::array<const JobField*, kInputFieldCount> order{};
    for (const JobField& field : kJobFields) {
        if (field.HasInputField()) {
            order[static_cast<std::size_t>(field.fieldPosition)] = &field;
        }
    }
    return order;
}

constexpr std::array<const JobField*, kInputFieldCount> kInputFields = OrderInputFields();

// The low 8 bits of the stored integer, as a signed value.
template <typename Enum> Enum EnumFromInteger(std::int32_t value) {
    const auto low = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
    return static_cast<Enum>(static_cast<std::int8_t>(low));
}

ArcCentre CentreTypeFromInteger(std::int32_t value) {
    return EnumFromInteger<ArcCentre>(value);
}

template <typename T> T& Member(const JobField& field, JobParameters& job) {
    return job.*std::get<T JobParameters::*>(field.member);
}

template <typename T> const T& Member(const JobField& field, const JobParameters& job) {
    return job.*std::get<T JobParameters::*>(field.member);
}

bool AfterRead(const JobField& field, JobParameters& job) {
    return field.afterRead != nullptr && field.afterRead(job);
}

} // namespace

// A text value must stay on its own line: a line break in it would end the value there and
// turn the rest into lines of their own, so line breaks are written as blanks.
std::string OneLineText(std::string_view text) {
    std::string result(text);
    std::replace_if(
        result.begin(), result.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return result;
}

std::span<const JobField> JobFields() {
    return std::span<const JobField>(kJobFields).first(kSettingsRowCount);
}

std::span<const JobField> JobFileFields() {
    return kJobFields;
}

std::vector<const JobField*> CutterFields() {
    std::vector<const JobField*> rows;
    for (const JobField& field : kJobFields) {
        if (field.cutter != CutterGroup::None) {
            rows.push_back(&field);
        }
    }
    return rows;
}

std::vector<const JobField*> CutterFields(CutterGroup group) {
    std::vector<const JobField*> rows;
    for (const JobField& field : kJobFields) {
        if (field.cutter == group) {
            rows.push_back(&field);
        }
    }
    return rows;
}

namespace {

// The line separators of Unicode (NEL U+0085, U+2028, U+2029) end a line for some readers and
// are no part of G-code: a text read from a file holds a blank in their place, as a pasted text
// does.
std::string BlankLineSeparators(std::string_view text) {
    static constexpr std::string_view separators[] = {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        bool replaced = false;
        for (const std::string_view separator : separators) {
            if (text.starts_with(separator)) {
                result.push_back(' ');
                text.remove_prefix(separator.size());
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            result.push_back(text.front());
            text.remove_prefix(1);
        }
    }
    return result;
}

template <typename T> std::size_t PlaceOf(T JobParameters::*member) {
    for (const JobField* field : kInputFields) {
        if (const auto* held = std::get_if<T JobParameters::*>(&field->member);
            held != nullptr && *held == member) {
            return field->InputPlace();
        }
    }
    return kInputFieldCount;
}

// A fit outside 0 to 3 acts as the exact size, and is written as such.
std::int32_t FitNumber(Fit fit) {
    const auto number = static_cast<std::int32_t>(fit);
    return number >= 0 && number <= 3 ? number : 0;
}

} // namespace

std::optional<std::int32_t> WholeInteger(std::string_view text) {
    const std::int32_t first = ParseInteger(text, 0);
    if (first != ParseInteger(text, 1)) {
        return std::nullopt;
    }
    return first;
}

std::size_t InputFieldPlace(double JobParameters::*member) {
    return PlaceOf(member);
}

std::size_t InputFieldPlace(std::int32_t JobParameters::*member) {
    return PlaceOf(member);
}

std::size_t InputFieldPlace(std::string JobParameters::*member) {
    return PlaceOf(member);
}

std::string FieldMeaning(const JobField& field) {
    std::string text(field.meaning);
    if (field.listed != nullptr) {
        text += " " + field.listed->meaning();
    }
    return text;
}

std::int32_t OptionValue(const JobField& field, const JobParameters& job) {
    return std::visit(
        [&job](auto member) -> std::int32_t {
            using Value = std::remove_cvref_t<decltype(job.*member)>;
            if constexpr (std::is_enum_v<Value>) {
                return static_cast<std::int8_t>(job.*member);
            } else if constexpr (std::is_same_v<Value, bool> ||
                                 std::is_same_v<Value, std::int32_t>) {
                return static_cast<std::int32_t>(job.*member);
            } else {
                return 0;
            }
        },
        field.member);
}

void SetOptionValue(const JobField& field, std::int32_t value, JobParameters& job) {
    LoadStoredValue(field, FormatInteger(value), job, '.');
}

const JobField* FindJobField(const FieldMember& member) {
    for (const JobField& field : kJobFields) {
        if (field.member == member) {
            return &field;
        }
    }
    return nullptr;
}

void CopyFieldValue(const JobField& field, const JobParameters& from, JobParameters& to) {
    std::visit([&from, &to](auto member) { to.*member = from.*member; }, field.member);
}

void CopyCutterValues(CutterGroup group, const JobParameters& from, JobParameters& to) {
    for (const JobField* field : CutterFields(group)) {
        CopyFieldValue(*field, from, to);
    }
}

double* RealValue(const JobField& field, JobParameters& job) {
    if (field.kind == FieldKind::Real) {
        return &Member<double>(field, job);
    }
    if (field.kind == FieldKind::OptionalReal) {
        std::optional<double>& value = Member<std::optional<double>>(field, job);
        return value ? &*value : nullptr;
    }
    return nullptr;
}

bool TakesValue(const JobField& field, double value) {
    return field.onlyValues.empty() || std::find(field.onlyValues.begin(), field.onlyValues.end(),
                                                 value) != field.onlyValues.end();
}

std::string OnlyValuesText(const JobField& field, char decimalSeparator) {
    std::string text;
    for (std::size_t i = 0; i < field.onlyValues.size(); ++i) {
        if (i > 0) {
            text += i + 1 == field.onlyValues.size() ? " or " : ", ";
        }
        text += FormatGeneral(field.onlyValues[i], decimalSeparator);
    }
    return text;
}

std::optional<Fit> ParseThreadFit(std::string_view value) {
    const std::optional<std::int32_t> number = WholeInteger(TrimBlanks(value));
    if (!number || *number < 0 || *number > 3) {
        return std::nullopt;
    }
    return static_cast<Fit>(*number);
}

const std::array<const JobField*, kInputFieldCount>& InputFields() {
    return kInputFields;
}

const JobField* FindJobField(std::string_view key) {
    for (const JobField& field : JobFields()) {
        if (EqualIgnoringCase(field.key, key)) {
            return &field;
        }
    }
    return nullptr;
}

std::optional<double> ParseStoredReal(std::string_view text, char decimalSeparator) {
    if (const std::optional<double> value = ParseReal(text, decimalSeparator)) {
        return value;
    }
    if (decimalSeparator == '.') {
        return std::nullopt;
    }
    return ParseReal(text, '.');
}

void LoadStoredValue(const JobField& field, std::optional<std::string_view> value,
                     JobParameters& job, char decimalSeparator) {
    const std::string_view number = TrimBlanks(value.value_or(std::string_view{}));
    const auto integerDefault = static_cast<std::int32_t>(field.storedDefault);
    switch (field.kind) {
    case FieldKind::Real:
        Member<double>(field, job) =
            number.empty()
                ? field.storedDefault
                : ParseStoredReal(number, decimalSeparator).value_or(field.storedDefault);
        break;
    case FieldKind::Integer:
        Member<std::int32_t>(field, job) = ParseInteger(number, integerDefault);
        break;
    case FieldKind::Integer8:
        Member<ArcCentre>(field, job) = CentreTypeFromInteger(ParseInteger(number, integerDefault));
        break;
    case FieldKind::Thread8:
        Member<ThreadKind>(field, job) =
            EnumFromInteger<ThreadKind>(ParseInteger(number, integerDefault));
        break;
    case FieldKind::Hand8:
        Member<ThreadHand>(field, job) =
            EnumFromInteger<ThreadHand>(ParseInteger(number, integerDefault));
        break;
    case FieldKind::Direction8:
        Member<MillingDirection>(field, job) =
            EnumFromInteger<MillingDirection>(ParseInteger(number, integerDefault));
        break;
    case FieldKind::Controller8:
        Member<ControllerPreset>(field, job) =
            EnumFromInteger<ControllerPreset>(ParseInteger(number, integerDefault));
        break;
    case FieldKind::Fit8:
        Member<Fit>(field, job) =
            value ? ParseThreadFit(*value).value_or(Fit::ExactSize) : Fit::ExactSize;
        break;
    case FieldKind::Boolean:
        Member<bool>(field, job) = ParseInteger(number, integerDefault) != 0;
        break;
    case FieldKind::OptionalReal:
        Member<std::optional<double>>(field, job) =
            number.empty() ? std::nullopt : ParseStoredReal(number, decimalSeparator);
        break;
    case FieldKind::Text:
        Member<std::string>(field, job) =
            value ? BlankLineSeparators(value->substr(0, Utf8PrefixBytes(*value, kMaxTextLength)))
                  : std::string(field.storedText);
        break;
    }
    AfterRead(field, job);
}

std::string StoredValueText(const JobField& field, const JobParameters& job,
                            char decimalSeparator) {
    switch (field.kind) {
    case FieldKind::Integer8:
    case FieldKind::Thread8:
    case FieldKind::Hand8:
    case FieldKind::Direction8:
    case FieldKind::Controller8:
    case FieldKind::Fit8:
        return ShownText(field, job, decimalSeparator);
    case FieldKind::Boolean:
        return Member<bool>(field, job) ? "1" : "0";
    case FieldKind::Text:
        return OneLineText(Member<std::string>(field, job));
    case FieldKind::Real:
    case FieldKind::Integer:
    case FieldKind::OptionalReal:
        break;
    }
    return ShownText(field, job, decimalSeparator);
}

std::string ShownText(const JobField& field, const JobParameters& job, char decimalSeparator) {
    switch (field.kind) {
    case FieldKind::Real:
        return FormatGeneral(Member<double>(field, job), decimalSeparator);
    case FieldKind::Integer:
        return FormatInteger(Member<std::int32_t>(field, job));
    case FieldKind::Integer8:
        return FormatInteger(static_cast<std::int8_t>(Member<ArcCentre>(field, job)));
    case FieldKind::Thread8:
        return FormatInteger(static_cast<std::int8_t>(Member<ThreadKind>(field, job)));
    case FieldKind::Hand8:
        return FormatInteger(static_cast<std::int8_t>(Member<ThreadHand>(field, job)));
    case FieldKind::Direction8:
        return FormatInteger(static_cast<std::int8_t>(Member<MillingDirection>(field, job)));
    case FieldKind::Controller8:
        return FormatInteger(static_cast<std::int8_t>(Member<ControllerPreset>(field, job)));
    case FieldKind::Fit8:
        return FormatInteger(FitNumber(Member<Fit>(field, job)));
    case FieldKind::Boolean:
        return Member<bool>(field, job) ? "1" : "0";
    case FieldKind::OptionalReal: {
        const std::optional<double>& value = Member<std::optional<double>>(field, job);
        return value ? FormatGeneral(*value, decimalSeparator) : std::string();
    }
    case FieldKind::Text:
        break;
    }
    return Member<std::string>(field, job);
}

bool ReadInputText(const JobField& field, const std::string& text, JobParameters& job,
                   char decimalSeparator) {
    const double fallback =
        field.fallbackFrom != nullptr ? job.*field.fallbackFrom : field.inputFallback;
    switch (field.kind) {
    case FieldKind::Real:
        Member<double>(field, job) = ParseNumber(text, fallback, decimalSeparator);
        break;
    case FieldKind::Integer:
        Member<std::int32_t>(field, job) = ParseInteger(text, static_cast<std::int32_t>(fallback));
        break;
    case FieldKind::Integer8:
        Member<ArcCentre>(field, job) =
            CentreTypeFromInteger(ParseInteger(text, static_cast<std::int32_t>(fallback)));
        break;
    case FieldKind::Thread8:
        Member<ThreadKind>(field, job) =
            EnumFromInteger<ThreadKind>(ParseInteger(text, static_cast<std::int32_t>(fallback)));
        break;
    case FieldKind::Hand8:
        Member<ThreadHand>(field, job) =
            EnumFromInteger<ThreadHand>(ParseInteger(text, static_cast<std::int32_t>(fallback)));
        break;
    case FieldKind::Direction8:
        Member<MillingDirection>(field, job) = EnumFromInteger<MillingDirection>(
            ParseInteger(text, static_cast<std::int32_t>(fallback)));
        break;
    case FieldKind::Controller8:
        Member<ControllerPreset>(field, job) = EnumFromInteger<ControllerPreset>(
            ParseInteger(text, static_cast<std::int32_t>(fallback)));
        break;
    case FieldKind::Fit8:
        Member<Fit>(field, job) = ParseThreadFit(text).value_or(Fit::ExactSize);
        break;
    case FieldKind::Boolean:
        Member<bool>(field, job) = ParseInteger(text, static_cast<std::int32_t>(fallback)) != 0;
        break;
    case FieldKind::OptionalReal:
        Member<std::optional<double>>(field, job) = ParseReal(TrimBlanks(text), decimalSeparator);
        break;
    case FieldKind::Text:
        Member<std::string>(field, job) = text;
        break;
    }
    return AfterRead(field, job);
}

} // namespace spirocut
