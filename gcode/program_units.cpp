#include "gcode/program_units.h"

#include "gcode/program_text.h"

namespace spirocut {

ProgramUnits ProgramUnitsOf(const JobParameters& job) {
    return ProgramUnitsIn(IsInch(job));
}

ProgramUnits ProgramUnitsIn(bool inch) {
    if (!inch) {
        return ProgramUnits{};
    }
    // Four decimals of an inch are two and a half micrometres.
    return ProgramUnits{true, kInchWords, kInchCoordinateDecimals, 4, 4, "G20", "Inch", 5};
}

std::string FormatCoordinate(double value, const ProgramUnits& units) {
    return units.inch ? InchCoordinateWordText(value) : CoordinateWordText(value);
}

std::string FormatHeight(double z, const ProgramUnits& units) {
    return units.inch ? InchClearanceText(z) : ClearanceText(z);
}

} // namespace spirocut
