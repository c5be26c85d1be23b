// The section view's figure: the aimed profile, the zone between the limits' profiles and the
// profile as cut, magnified across the flank about the aimed one.

#include "gcode/section_as_cut.h"
#include "gcode/thread_plan.h"
#include "preview/section_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace spirocut {
namespace {

// The M12 x 1.75 6H nut with an 8 mm cutter, aimed into the middle of its zone.
JobParameters NutJob() {
    JobParameters job = StoredDefaults();
    job.ThreadType = ThreadKind::Internal;
    job.D = 12.0;
    job.P = 1.75;
    job.N = 1;
    job.toolD = 8.0;
    job.toolD1 = 6.0;
    job.ThreadFit = Fit::MediumFit;
    job.FitTarget = 50.0;
    return job;
}

TEST(SectionFigure, shouldMagnifyTheZoneToAnEighthOfThePitchAboutTheAimedFlank) {
    const ThreadPlan plan = PlanThread(NutJob());
    const std::optional<SectionFigure> figure = SectionFigureOf(plan);
    ASSERT_TRUE(figure.has_value());
    ASSERT_EQ(static_cast<std::size_t>(kSectionFigureRows), figure->asCut.radii.size());
    ASSERT_EQ(figure->asCut.radii.size(), figure->maxMaterial.radii.size());
    const double t = std::tan(std::numbers::pi / 6.0);
    const double tolerance = plan.pitchDiameterZone.Get().tolerance;
    // The zone is wider than the sweep here, so it takes the eighth of the pitch.
    EXPECT_NEAR(1.75 / 8.0 / (tolerance * t / 2.0), figure->magnification, 1e-9);
    const SectionCutter& cutter = plan.section.Get().cutter;
    const double pitchRadius = plan.section.Get().pitchDiameterPlanned / 2.0;
    for (std::size_t k = 0; k < figure->asCut.radii.size(); ++k) {
        const double rho = figure->asCut.radii[k];
        const double aimed = 1.75 / 4.0 - t * (rho - pitchRadius);
        EXPECT_NEAR(aimed, figure->aimed.halfWidths[k], 1e-12);
        // A hole's maximum-material profile is the narrower groove.
        EXPECT_NEAR(1.75 / 8.0,
                    figure->minMaterial.halfWidths[k] - figure->maxMaterial.halfWidths[k], 1e-9);
        EXPECT_LT(figure->maxMaterial.halfWidths[k], aimed);
        // The sweep widens the groove, magnified about the aimed flank.
        EXPECT_NEAR(aimed + figure->magnification * (HalfWidthAsCut(cutter, rho) - aimed),
                    figure->asCut.halfWidths[k], 1e-9);
        EXPECT_GT(figure->asCut.halfWidths[k], aimed);
    }
}

TEST(SectionFigure, shouldHaveNoFigureWithoutASection) {
    JobParameters job = NutJob();
    job.P = 0.0;
    EXPECT_FALSE(SectionFigureOf(PlanThread(job)).has_value());
}

} // namespace
} // namespace spirocut
