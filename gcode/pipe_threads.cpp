#include "gcode/pipe_threads.h"

#include "params/number_text.h"

namespace spirocut {

namespace {

constexpr int kWhitworthDecimals = 3;
// The coarsest NPT pitch, whose wrench makeup is two turns instead of three.
constexpr double kTwoTurnMakeupThreadsPerInch = 8.0;

} // namespace

double NptE0(double D, double threadsPerInch) {
    return D - (0.05 * D + 1.1) / threadsPerInch;
}

double NptE1(double e0, double l1) {
    return e0 + l1 * kPipeTaper;
}

double NptL2(double D, double threadsPerInch) {
    return (0.8 * D + 6.8) / threadsPerInch;
}

double NptL3(double threadsPerInch) {
    const double turns = threadsPerInch > kTwoTurnMakeupThreadsPerInch ? 3.0 : 2.0;
    return turns / threadsPerInch;
}

double WhitworthHeight(double pitchMillimetres) {
    return RoundTabulated(kWhitworthParallelForm.pitchDiameterDepth * pitchMillimetres,
                          kWhitworthDecimals);
}

TaperPlacement NptPlacement(const NptSize& size, bool internal) {
    TaperPlacement placement;
    const double p = PipePitchInches(size.threadsPerInch);
    placement.pitchDiameterAtGauge = size.e1;
    placement.majorDiameterAtGauge = size.e1 + kNptForm.pitchDiameterDepth * p;
    if (internal) {
        placement.gaugePlaneDepth = 0.0;
        placement.diameterPerDepth = -kPipeTaper;
        placement.defaultLength = size.l1 + size.l3;
    } else {
        placement.gaugePlaneDepth = size.l1;
        placement.diameterPerDepth = kPipeTaper;
        placement.defaultLength = size.l2;
    }
    return placement;
}

TaperPlacement Iso7Placement(const Iso7Size& size, bool internal) {
    TaperPlacement placement;
    placement.majorDiameterAtGauge = size.gaugeDiameter;
    placement.pitchDiameterAtGauge = size.pitchDiameter;
    if (internal) {
        placement.gaugePlaneDepth = 0.0;
        placement.diameterPerDepth = -kPipeTaper;
        placement.defaultLength = size.usefulLengthMax;
    } else {
        placement.gaugePlaneDepth = size.gaugeLength;
        placement.diameterPerDepth = kPipeTaper;
        placement.defaultLength = size.usefulLength;
    }
    return placement;
}

double PitchDiameterAt(const TaperPlacement& placement, double depth) {
    return placement.pitchDiameterAtGauge +
           (depth - placement.gaugePlaneDepth) * placement.diameterPerDepth;
}

} // namespace spirocut
