#include "params/controller_preset.h"

namespace spirocut {

ControllerPreset EffectivePreset(ControllerPreset preset) {
    switch (preset) {
    case ControllerPreset::AsSet:
    case ControllerPreset::LinuxCnc:
    case ControllerPreset::Grbl:
    case ControllerPreset::FanucHaas:
    case ControllerPreset::Mach:
        return preset;
    }
    return ControllerPreset::AsSet;
}

std::string_view ControllerName(ControllerPreset preset) {
    switch (EffectivePreset(preset)) {
    case ControllerPreset::LinuxCnc:
        return "LinuxCNC";
    case ControllerPreset::Grbl:
        return "GRBL / grblHAL";
    case ControllerPreset::FanucHaas:
        return "Fanuc / Haas";
    case ControllerPreset::Mach:
        return "Mach3 / Mach4";
    case ControllerPreset::AsSet:
        break;
    }
    return {};
}

std::optional<PresetNotation> NotationOfPreset(ControllerPreset preset) {
    switch (EffectivePreset(preset)) {
    case ControllerPreset::LinuxCnc:
        // LinuxCNC takes G90.1, so the centre can be written where it is.
        return PresetNotation{ArcCentre::Absolute, true};
    case ControllerPreset::Grbl:
        // GRBL refuses G90.1 and always reads I and J from the arc's start.
        return PresetNotation{ArcCentre::CP1, false};
    case ControllerPreset::FanucHaas:
        // Fanuc and Haas have no arc-centre mode codes; I and J count from the arc's start.
        return PresetNotation{ArcCentre::CP1, false};
    case ControllerPreset::Mach:
        // Mach keeps its arc-centre mode as a setting; G91.1 before the arcs makes it certain.
        return PresetNotation{ArcCentre::CP1, true};
    case ControllerPreset::AsSet:
        break;
    }
    return std::nullopt;
}

void ApplyControllerPreset(JobParameters& job, ControllerPreset preset) {
    job.Controller = preset;
    if (const std::optional<PresetNotation> notation = NotationOfPreset(preset)) {
        job.CentreType = notation->centre;
        job.UseG901 = notation->useG901;
    }
}

} // namespace spirocut
