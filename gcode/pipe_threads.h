#pragma once
// The forms of pipe threads and the formulas behind their tables (params/pipe_sizes.h): the
// American taper pipe thread (NPT, ASME B1.20.1, and the dryseal NPTF of ASME B1.20.3 on the
// same cone), and the 55-degree Whitworth form of ISO 7-1 and ISO 228-1. Where a taper thread
// sits along the axis: its gauge plane, the pitch diameter there, which way the diameter
// changes and the thread's default length.

#include "gcode/thread_form.h"
#include "params/pipe_sizes.h"

namespace spirocut {

// The 55-degree parallel form of ISO 228-1 and of ISO 7-1's Rp: H = 0.960491 P, the crests and
// roots rounded with r = 0.137329 P, H/6 off each, so that h = 0.640327 P; the minor diameter
// lies 2h inside the major one, with h to the standard's six decimals.
inline constexpr ThreadForm kWhitworthParallelForm{55.0,     0.960491, 6.0,  6.0,
                                                   1.280654, 0.640327, false};
// The 55-degree taper form of ISO 7-1 (R, Rc): on a cone of 1:16 the fundamental triangle,
// measured along the axis, is a little lower, H = 0.960237 P, with r = 0.137278 P; h is
// 0.640327 P as on the parallel form.
inline constexpr ThreadForm kWhitworthTaperForm{55.0,
                                                0.960237,
                                                2.0 * 0.960237 / (0.960237 - 0.640327),
                                                2.0 * 0.960237 / (0.960237 - 0.640327),
                                                1.280654,
                                                0.640327,
                                                true};
// The rounding radius of the 55-degree forms' crests and roots, per unit pitch.
inline constexpr double kWhitworthParallelRadius = 0.137329;
inline constexpr double kWhitworthTaperRadius = 0.137278;

// The 60-degree form of NPT: H = 0.866025 P (ASME B1.20.1 takes the parallel value for the
// taper too: the difference is 0.000035 inch at 8 threads per inch), truncated to the height
// h = 0.8 P, so that crest and root each lose (H - h)/2 = 0.033 P; the pitch line lies 0.4 P
// below the truncated crest.
inline constexpr double kNptTruncatedHeight = 0.8;
inline constexpr ThreadForm kNptForm{60.0,
                                     0.866025404,
                                     0.866025404 / ((0.866025404 - kNptTruncatedHeight) / 2.0),
                                     0.866025404 / ((0.866025404 - kNptTruncatedHeight) / 2.0),
                                     2.0 * kNptTruncatedHeight,
                                     kNptTruncatedHeight,
                                     true};
// NPTF lies on the same cone with the same pitch diameters; its crests and roots are cut off
// by the cutter's tip, so its form's fundamental triangle is that of NPT.
inline constexpr ThreadForm kNptfForm = kNptForm;

// The taper of every pipe thread here: 1 on 16 on the diameter.
inline constexpr double kPipeTaper = 1.0 / 16.0;

// ASME B1.20.1's formulas, inches, with D the pipe's outside diameter and n the threads per
// inch: E0 = D - (0.05 D + 1.1) / n, E1 = E0 + L1 / 16, L2 = (0.8 D + 6.8) / n, and the wrench
// makeup L3 = 3 / n (2 / n for 8 threads per inch).
double NptE0(double D, double threadsPerInch);
double NptE1(double e0, double l1);
double NptL2(double D, double threadsPerInch);
double NptL3(double threadsPerInch);

// ISO 7-1 and ISO 228-1: the height h = 0.640327 P, rounded to three decimals as the tables
// round it (their pitch and minor diameters lie h and 2h inside the major one, with this h).
double WhitworthHeight(double pitchMillimetres);

// Where a taper thread sits, in the units of its table. CZ is the pipe's end (the small end) on
// an external thread and the face of the port (the large end) on an internal one; depth runs
// from CZ into the thread.
struct TaperPlacement {
    double gaugePlaneDepth = 0.0;      // from CZ to the gauge plane
    double pitchDiameterAtGauge = 0.0; // E1 (NPT); the gauge diameter less h (ISO 7-1)
    double majorDiameterAtGauge = 0.0;
    double diameterPerDepth = 0.0; // +1/16 external (grows away from the end), -1/16 internal
    double defaultLength = 0.0;    // the thread's length when the user gives none
};

// NPT and NPTF: the gauge plane L1 from the end of an external thread, at the face of an
// internal one, where the pitch diameter is E1; the default length L2 external, L1 + L3
// internal. Inches.
TaperPlacement NptPlacement(const NptSize& size, bool internal);
// ISO 7-1 R and Rc: the gauge plane the gauge length from the end of an external thread, at the
// face of an internal one, where the major diameter is the gauge diameter; the default length
// the useful thread of the basic gauge length (external), and of the largest (internal, so
// that an external thread at its largest still finds thread). Millimetres.
TaperPlacement Iso7Placement(const Iso7Size& size, bool internal);

// The pitch diameter at a depth below CZ.
double PitchDiameterAt(const TaperPlacement& placement, double depth);

} // namespace spirocut
