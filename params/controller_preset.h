#pragma once
// The controller presets: what each controller reads in an arc's I and J, and what choosing
// one sets in the record.

#include "params/job_parameters.h"

#include <optional>
#include <string_view>

namespace spirocut {

// The notation and codes a preset sets.
struct PresetNotation {
    ArcCentre centre = ArcCentre::Absolute;
    bool useG901 = false;
};

// The preset a record's value stands for: values outside 0..4 act as AsSet.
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
