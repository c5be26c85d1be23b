#pragma once
// The controllers a job can be written for, one row each: what each reads in an arc's I and
// J, which codes it refuses, how long a line it takes, and what choosing it sets in the
// record. This is the one table of controllers; gcode/dialect.h reads it for the writer, the
// checks and the reader, and lists it for the Controller menu. It lives here, beside the
// record, because choosing a controller changes the record's notation.

#include "params/job_parameters.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace spirocut {

// The notation and codes a preset sets.
struct PresetNotation {
    ArcCentre centre = ArcCentre::Absolute;
    bool useG901 = false;
};

// What a controller makes of the arc-centre mode codes G90.1 and G91.1.
enum class ArcCentreCodes : std::uint8_t {
    Honoured,        // G90.1 reads I and J as the centre, G91.1 as the centre minus the start
    AbsoluteRefused, // G90.1 is refused; G91.1 is taken and changes nothing (GRBL)
    Refused,         // neither code is accepted (Fanuc, Haas)
};

// How a controller runs one part of a program once for each hole: not at all (every hole is
// written out), as LinuxCNC's O-word subroutine with the hole's centre and top as its
// parameters, or as a numbered subprogram after the program's end, called by M98, the hole's
// centre reaching it through the local coordinate shift G52.
enum class SubprogramForm : std::uint8_t { None, OWordSub, M98WithShift };

// The codes some controller refuses, each found by the checks in the program written.
enum class ControllerCode : std::uint8_t {
    AbsoluteArcCentre,    // G90.1
    IncrementalArcCentre, // G91.1
    CutterCompensation,   // G41, G42 (and G41.1, G42.1)
    ToolChange,           // M6
    ToolLengthOffset,     // G43 with its H word
    ProgramNumber,        // an O word
    SubprogramCall,       // M98
};
inline constexpr std::size_t kControllerCodeCount =
    static_cast<std::size_t>(ControllerCode::SubprogramCall) + 1;

// A set of ControllerCode.
using ControllerCodes = std::uint32_t;
constexpr ControllerCodes CodeBit(ControllerCode code) {
    return ControllerCodes{1} << static_cast<unsigned>(code);
}

// How a controller takes the pieces of a taper's conical helix, each a quarter turn at most
// whose radius changes as it turns.
enum class SpiralRendering : std::uint8_t {
    Arcs,         // as arcs whose end radius differs from the start radius (LinuxCNC)
    ArcsWithNote, // as arcs, the opening telling the operator that the arc radius error
                  // parameter must allow the change (Fanuc, Haas)
    LineSegments, // as straight feeds on the cone (GRBL refuses arcs of two radii)
};

struct ControllerDialect {
    ControllerPreset preset = ControllerPreset::AsSet;
    // As the program and the checks write it ("GRBL / grblHAL"); empty for AsSet.
    std::string_view name;
    // What choosing the controller sets; nothing for AsSet.
    std::optional<PresetNotation> notation;
    // How I and J are read while the program has chosen neither G90.1 nor G91.1.
    ArcCentre readsWithoutMode = ArcCentre::CP1;
    ArcCentreCodes arcCentreCodes = ArcCentreCodes::Honoured;
    // The codes it refuses (CodeBit of each).
    ControllerCodes refused = 0;
    // The most characters it takes in a line once blanks and comments are stripped; 0: any.
    std::size_t lineLimit = 0;
    // The check that names what the controller refuses in a program ("grbl-accepts-program"),
    // and the controller as that check's faults name it ("which GRBL does not have"); empty
    // for a controller that refuses nothing.
    std::string_view refusalCheck;
    std::string_view shortName;
    // The Controller menu's item: a short key its object name is made of ("Grbl" gives
    // "ControllerGrbl1") and its hint in the status bar.
    std::string_view menuKey;
    std::string_view hint;
    // The start block's first line, which sets the modes a program may rely on whatever the
    // program before left ("G17 G40 G49 G80 G90 G94"); empty for none. The units word
    // follows it in a block of its own.
    std::string_view safeStart = {};
    // Whether programs are framed by "%" lines and numbered by an O word (ProgramNumber).
    bool numbersPrograms = false;
    // How it runs the thread once for each hole, where the job asks for it.
    SubprogramForm subprograms = SubprogramForm::None;
    // Whether one arc runs several whole turns of a helix, its turns in a P word
    // ("G2 X.. Y.. Z.. I.. J.. P3").
    bool arcTurns = false;
    // How it takes the spiral pieces of a taper.
    SpiralRendering spirals = SpiralRendering::Arcs;
};

// Whether the controller refuses the code.
constexpr bool Refuses(const ControllerDialect& row, ControllerCode code) {
    return (row.refused & CodeBit(code)) != 0;
}

// The ids of the checks that name what a controller refuses.
inline constexpr std::string_view kGrblRefusalCheck = "grbl-accepts-program";
inline constexpr std::string_view kFanucRefusalCheck = "fanuc-accepts-codes";

// Every controller, in the order of the Controller menu (AsSet first, the common convention).
std::span<const ControllerDialect> ControllerDialects();

// The row of a preset; values outside the table act as AsSet.
const ControllerDialect& DialectOf(ControllerPreset preset);

// The preset a record's value stands for: a value without a row acts as AsSet.
ControllerPreset EffectivePreset(ControllerPreset preset);

// The controller's name as the program and the checks write it ("GRBL / grblHAL"); empty for
// AsSet.
std::string_view ControllerName(ControllerPreset preset);

// What the preset sets; nothing for AsSet.
std::optional<PresetNotation> NotationOfPreset(ControllerPreset preset);

// Chooses the preset: the record takes it, and the notation and codes it sets (AsSet leaves
// them as they are).
void ApplyControllerPreset(JobParameters& job, ControllerPreset preset);

} // namespace spirocut
