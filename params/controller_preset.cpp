#include "params/controller_preset.h"

namespace spirocut {

namespace {

// GRBL 1.1 has neither G90.1, tool changes, tool length offsets from a table, cutter
// compensation nor subprograms, and takes at most 79 characters a line.
constexpr ControllerCodes kGrblRefuses =
    CodeBit(ControllerCode::AbsoluteArcCentre) | CodeBit(ControllerCode::CutterCompensation) |
    CodeBit(ControllerCode::ToolChange) | CodeBit(ControllerCode::ToolLengthOffset) |
    CodeBit(ControllerCode::ProgramNumber) | CodeBit(ControllerCode::SubprogramCall);
constexpr std::size_t kGrblLineLimit = 79;

// Fanuc and Haas have no arc-centre mode codes.
constexpr ControllerCodes kFanucRefuses =
    CodeBit(ControllerCode::AbsoluteArcCentre) | CodeBit(ControllerCode::IncrementalArcCentre);

constexpr ControllerDialect kDialects[] = {
    // The notation and codes of the Edit menu; the checks apply the common convention.
    {ControllerPreset::AsSet,
     {},
     std::nullopt,
     ArcCentre::CP1,
     ArcCentreCodes::Honoured,
     0,
     0,
     {},
     {},
     "AsSet",
     "Write the arcs as the Edit menu sets them; the checks apply the common convention."},
    // LinuxCNC takes G90.1, so the centre can be written where it is.
    {ControllerPreset::LinuxCnc,
     "LinuxCNC",
     PresetNotation{ArcCentre::Absolute, true},
     ArcCentre::CP1,
     ArcCentreCodes::Honoured,
     0,
     0,
     {},
     {},
     "LinuxCnc",
     "LinuxCNC: absolute arc centres with G90.1.",
     {},
     false,
     SubprogramForm::OWordSub,
     true},
    // GRBL refuses G90.1 and always reads I and J from the arc's start.
    {ControllerPreset::Grbl,
     "GRBL / grblHAL",
     PresetNotation{ArcCentre::CP1, false},
     ArcCentre::CP1,
     ArcCentreCodes::AbsoluteRefused,
     kGrblRefuses,
     kGrblLineLimit,
     kGrblRefusalCheck,
     "GRBL",
     "Grbl",
     "GRBL and grblHAL: C-P1 without mode codes; lines of at most 79 characters.",
     {},
     false,
     SubprogramForm::None,
     false,
     SpiralRendering::LineSegments},
    // Fanuc and Haas have no arc-centre mode codes; I and J count from the arc's start.
    {ControllerPreset::FanucHaas, "Fanuc / Haas", PresetNotation{ArcCentre::CP1, false},
     ArcCentre::CP1, ArcCentreCodes::Refused, kFanucRefuses, 0, kFanucRefusalCheck,
     "a Fanuc or Haas control", "Fanuc", "Fanuc and Haas: C-P1 without mode codes.",
     "G17 G40 G49 G80 G90 G94", true, SubprogramForm::M98WithShift, false,
     SpiralRendering::ArcsWithNote},
    // Mach keeps its arc-centre mode as a setting; G91.1 before the arcs makes it certain.
    {ControllerPreset::Mach,
     "Mach3 / Mach4",
     PresetNotation{ArcCentre::CP1, true},
     ArcCentre::CP1,
     ArcCentreCodes::Honoured,
     0,
     0,
     {},
     {},
     "Mach",
     "Mach3 and Mach4: C-P1 with G91.1 before the arcs.",
     {},
     false,
     SubprogramForm::M98WithShift},
};

} // namespace

std::span<const ControllerDialect> ControllerDialects() {
    return kDialects;
}

const ControllerDialect& DialectOf(ControllerPreset preset) {
    for (const ControllerDialect& dialect : kDialects) {
        if (dialect.preset == preset) {
            return dialect;
        }
    }
    return kDialects[0];
}

ControllerPreset EffectivePreset(ControllerPreset preset) {
    return DialectOf(preset).preset;
}

std::string_view ControllerName(ControllerPreset preset) {
    return DialectOf(preset).name;
}

std::optional<PresetNotation> NotationOfPreset(ControllerPreset preset) {
    return DialectOf(preset).notation;
}

void ApplyControllerPreset(JobParameters& job, ControllerPreset preset) {
    job.Controller = preset;
    if (const std::optional<PresetNotation> notation = NotationOfPreset(preset)) {
        job.CentreType = notation->centre;
        job.UseG901 = notation->useG901;
    }
}

} // namespace spirocut
