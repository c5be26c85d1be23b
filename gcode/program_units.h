#pragma once
// The units a program is written in, chosen once from the job: the words its comments name
// them by, the decimals of its coordinates and of the diameters it quotes, and the code and
// name its set-up gives them. Whatever writes a number or a unit word of the program takes it
// from here; no other part of the program asks which units the job is in.

#include "params/job_parameters.h"
#include "params/job_units.h"

#include <string>
#include <string_view>

namespace spirocut {

struct ProgramUnits {
    bool inch = false;
    LengthUnitWords words = kMillimetreWords;
    // Every coordinate and centre word.
    int coordinateDecimals = 5;
    // The diameters of the stock to turn or bore and the pitch diameters the opening quotes.
    int stockDecimals = 3;
    // The diameter the tip cuts, and the cutter's lengths the opening quotes.
    int cutDecimals = 5;
    // The code that chooses the units, and their name in the opening ("G21", "Metric").
    std::string_view code = "G21";
    std::string_view name = "Metric";
    // The pitch diameters of the section as cut and the sweep between them, a decimal finer
    // than the stock's: the sweep is a few hundredths.
    int sectionDecimals = 4;
};

// The units of the job's program: inches for an inch job, else millimetres.
ProgramUnits ProgramUnitsOf(const JobParameters& job);
// Inches or millimetres.
ProgramUnits ProgramUnitsIn(bool inch);

// A coordinate as the program writes it: "12.50000" in millimetres, "0.4921" in inches.
std::string FormatCoordinate(double value, const ProgramUnits& units);

// A height of a straight move, without trailing zeros ("3.5", "0.0787").
std::string FormatHeight(double z, const ProgramUnits& units);

} // namespace spirocut
