#pragma once
// The program of the first start without a settings file, written down by hand: the
// generator's tests, the window's tests and the command-line tests compare against it, and
// tests/cli/data/derive_expected.py checks its own derivation against it.

#include <array>
#include <string>
#include <string_view>

namespace spirocut::testing_support {

inline constexpr std::array<std::string_view, 39> kFirstStartProgram = {
    "(External Thread, 1 Start)",
    "(Tool Dia 6.35mm)",
    "(M12x1, 10 Long)",
    "(Centre X0, Y0, Z0, Start Angle 0deg.)",
    "(Thread Fit Specified: Machine to Size - default)",
    "(Shank diameter prior to threading: 12.000mm)",
    "(XY Plane, Metric units, Abs co-ords, Abs arc centre pos'ns if possible)",
    "G17 G21 G90 G90.1",
    "(Rapid to Clearance Height)",
    "G0 Z3.5",
    "(Minor Diameter = 10.48446mm )",
    "(Set Feed Rate. Surface feed rate = 100.00mm/min)",
    "(The tool is at a greater radius, so moves faster)",
    "F140.29",
    "(Rapid to Thread 1 Start at clearance height)",
    "G0 X-8.41723 Y0.00000",
    "(NOTE Bottom of tool feeds down to Z-11.50000 It MUST be clear around thread)",
    "(Initial partial Arc)",
    "G2 X8.41723 Y0.00000 Z3.00000 I0.00000 J0.00000",
    "(Complete circles down to the bottom of the thread)",
    "G2 X8.41723 Y0.00000 Z2.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z1.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z0.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z-1.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z-2.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z-3.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z-4.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z-5.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z-6.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z-7.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z-8.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z-9.00000 I0.00000 J0.00000",
    "G2 X8.41723 Y0.00000 Z-10.00000 I0.00000 J0.00000",
    "(Feed away from end of Thread 1)",
    "G1 X10.17500 Y0.00000",
    "(Rapid to Clearance Height)",
    "G0 Z3.5",
    "(Footer)",
    "M2",
};

// The program as the pane, a saved file and the command-line generator hold it: every line
// followed by CR LF.
inline std::string FirstStartProgramText() {
    std::string text;
    for (const std::string_view line : kFirstStartProgram) {
        text.append(line).append("\r\n");
    }
    return text;
}

} // namespace spirocut::testing_support
