/*
 * Turns a ThreadForm's per-pitch ratios into cutter-path sizes: the depth the tips cut below an
 * external thread's major diameter, and the cutter-centre radius outside a shank or inside a hole.
 * CutDepthOf holds the single depth formula. It is instantiated with checked arithmetic for the
 * generator and with plain arithmetic for the non-throwing checks, so both give the same depth
 * wherever no fault occurs.
 */
#include "gcode/thread_form.h"

#include "gcode/checked_math.h"

#include <limits>

namespace spirocut {

namespace {

// Double arithmetic without fault checks, for the checks that only look.
struct PlainArithmetic {
    static double Mul(double a, double b) { return a * b; }
    static double Div(double a, double b) { return a / b; }
};

// Double arithmetic that stops the run on a fault.
struct CheckedArithmetic {
    static double Mul(double a, double b) { return checked::Mul(a, b); }
    static double Div(double a, double b) { return checked::Div(a, b); }
};

// Example for the 60-degree form (t = 8, H/p = 0.866025404), P = 1.5, N = 1: ((7 x 1.5) x
// 0.866025404) / 8 = 1.13666.
template <class Arithmetic> double CutDepthOf(const ThreadForm& form, double P, std::int32_t N) {
    const double truncation = form.majorTruncation;
    return Arithmetic::Div(
        Arithmetic::Mul(Arithmetic::Mul(truncation - 1.0, P), form.triangleHeight),
        Arithmetic::Mul(static_cast<double>(N), truncation));
}

} // namespace

double CutDepth(const ThreadForm& form, double P, std::int32_t N) {
    return CutDepthOf<CheckedArithmetic>(form, P, N);
}

double PlainCutDepth(const ThreadForm& form, double P, std::int32_t N) {
    // Zero starts gives not a number outright; plain division would give that only when the
    // numerator is also 0, and an infinity otherwise.
    if (N == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return CutDepthOf<PlainArithmetic>(form, P, N);
}

double ExternalPathRadius(const ThreadForm& form, double shankUpper, double toolD, double P,
                          std::int32_t N) {
    using namespace checked;
    const double cutDepth = CutDepth(form, P, N);
    return Sub(Add(Mul(shankUpper, 0.5), Mul(toolD, 0.5)), cutDepth);
}

double InternalPathRadius(const ThreadForm& form, double D, double toolD, double P,
                          std::int32_t N) {
    using namespace checked;
    const double p = Div(P, static_cast<double>(N));
    const double H = Mul(form.triangleHeight, p);
    return Sub(Add(Mul(D, 0.5), Div(H, form.majorTruncation)), Mul(toolD, 0.5));
}

} // namespace spirocut
