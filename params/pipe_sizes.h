#pragma once
// The sizes of pipe threads as their standards tabulate them: the American taper pipe thread
// (NPT, ASME B1.20.1; the dryseal NPTF of ASME B1.20.3 has the same sizes, pitch diameters and
// lengths), the taper and parallel pipe threads of ISO 7-1 (R, Rc, Rp) and the parallel pipe
// threads of ISO 228-1 (G). The values are the tables' own, to their digits; the formulas they
// follow are in gcode/pipe_threads.h.

#include <span>
#include <string_view>

namespace spirocut {

// A row of ASME B1.20.1's table of basic dimensions, inches.
struct NptSize {
    std::string_view size; // the nominal pipe size: "1/16" ... "4", "1 1/4"
    double diameter;       // D, the outside diameter of the pipe
    double threadsPerInch; // n; the pitch is 1/n
    double e0;             // the pitch diameter at the small end of the external thread
    double e1;             // the pitch diameter at the hand-tight plane (the gauge plane)
    double l1;             // the hand-tight engagement: the small end to the gauge plane
    double l1Turns;        // L1 in turns, as the table gives it beside L1
    double l2;             // the effective external thread length
    double l3;             // the wrench makeup of an internal thread beyond L1
};

// A row of ISO 7-1's table, millimetres. The gauge diameter is the major diameter at the gauge
// plane; the pitch and minor diameters lie h and 2h inside it.
struct Iso7Size {
    std::string_view size;
    double threadsPerInch;
    double h;                      // the thread's height, 0.640327 P to three decimals
    double gaugeDiameter;          // d = D at the gauge plane
    double pitchDiameter;          // d2 = D2
    double minorDiameter;          // d1 = D1
    double gaugeLength;            // external: the small end to the gauge plane, basic
    double gaugeLengthTolerance;   // external: +- T1/2 on the gauge plane's position
    double internalPlaneTolerance; // internal taper (Rc): +- T1/2 on the gauge plane
    double usefulLength;           // external: the least useful thread, for the basic gauge length
    double usefulLengthMax;        // the same for the largest gauge length
    double usefulLengthMin;        // and for the smallest
    double parallelDiameterTolerance; // internal parallel (Rp): +- T2/2 on the diameters
};

// A row of ISO 228-1's table, millimetres: the basic diameters and the tolerances, each on the
// side away from the material (external down, internal up).
struct Iso228Size {
    std::string_view size;
    double threadsPerInch;
    double h;                      // the thread's height, 0.640327 P to three decimals
    double majorDiameter;          // d = D
    double pitchDiameter;          // d2 = D2 = d - h
    double minorDiameter;          // d1 = D1 = d - 2h
    double internalPitchTolerance; // TD2 of the one internal class
    double classAPitchTolerance;   // Td2 of external class A
    double classBPitchTolerance;   // Td2 of external class B
    double externalMajorTolerance; // Td of the external major diameter (both classes)
    double internalMinorTolerance; // TD1 of the internal minor diameter
};

std::span<const NptSize> NptSizes();
std::span<const Iso7Size> Iso7Sizes();
std::span<const Iso228Size> Iso228Sizes();

// The pitch 25.4 / threads per inch, mm; 1 / threads per inch, inches.
double PipePitchMillimetres(double threadsPerInch);
double PipePitchInches(double threadsPerInch);

// The row of a nominal size ("1/2", "1 1/4", letter case and blanks free: "1-1/4" and "11/4"
// too); none when the table has no such size.
const NptSize* FindNptSize(std::string_view size);
const Iso7Size* FindIso7Size(std::string_view size);
const Iso228Size* FindIso228Size(std::string_view size);

// Whether a typed size names a nominal size, blanks, a dash between a whole and a fraction, and
// a missing blank ("11/4" for "1 1/4") taken alike.
bool SameNominalSize(std::string_view typed, std::string_view size);

} // namespace spirocut
