// The parallel pipe threads as the generator cuts them: the limits of ISO 228-1's classes and
// of ISO 7-1's Rp from their tables for every size, the 55-degree form's path and depth, the
// refusals of what the standards have not, and where a taper thread sits.

#include "gcode/generation_error.h"
#include "gcode/pipe_threads.h"
#include "gcode/thread_plan.h"
#include "gcode/thread_standard.h"
#include "params/pipe_sizes.h"
#include "params/pipe_standards.h"
#include "params/size_tables.h"
#include "tests/support/generated_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace spirocut {
namespace {

JobParameters PipeJob(std::int32_t standard, ThreadKind kind, Fit fit) {
    JobParameters job = StoredDefaults();
    job.Standard = standard;
    job.ThreadType = kind;
    job.ThreadFit = fit;
    job.N = 1;
    job.toolD = 6.0;
    job.FitTarget = 100.0;
    return job;
}

void ApplyRow(const SizeTable& table, std::size_t index, JobParameters& job) {
    table.apply(index, job);
}

// Every size of ISO 228-1, outside in classes A and B and inside: the pitch diameter from d2
// down by Td2 (up by TD2 inside), the shank's major tolerance and the bore's minor one.
TEST(Iso228Standard, shouldTakeEveryClassesLimitsFromItsTable) {
    for (std::size_t i = 0; i < Iso228Sizes().size(); ++i) {
        const Iso228Size& row = Iso228Sizes()[i];
        for (const Fit fit : {kIso228ClassA, kIso228ClassB}) {
            JobParameters job = PipeJob(kIso228Number, ThreadKind::External, fit);
            ApplyRow(Iso228SizeTable(), i, job);
            const ThreadStandard& standard = StandardOf(job);
            ASSERT_EQ(&Iso228Standard(), &standard);
            EXPECT_EQ("", standard.JobRefusal(job)) << row.size;
            const FitValues shank = standard.ShankFit(job);
            EXPECT_DOUBLE_EQ(row.majorDiameter, shank.shankUpper) << row.size;
            EXPECT_DOUBLE_EQ(row.majorDiameter - row.externalMajorTolerance, shank.shankLower)
                << row.size;
            const PitchDiameterValues pitch = standard.PitchDiameter(job, shank.shankUpper);
            const double tolerance =
                fit == kIso228ClassA ? row.classAPitchTolerance : row.classBPitchTolerance;
            EXPECT_DOUBLE_EQ(row.pitchDiameter, pitch.maxMaterial) << row.size;
            EXPECT_DOUBLE_EQ(row.pitchDiameter - tolerance, pitch.minMaterial) << row.size;
            EXPECT_DOUBLE_EQ(pitch.minMaterial, pitch.aimed) << row.size << " aimed 100 %";
        }
        JobParameters job = PipeJob(kIso228Number, ThreadKind::Internal, kPipeInternalClass);
        ApplyRow(Iso228SizeTable(), i, job);
        const BoreValues bore = StandardOf(job).Bore(job);
        EXPECT_DOUBLE_EQ(row.minorDiameter, bore.boreLower) << row.size;
        EXPECT_DOUBLE_EQ(row.minorDiameter + row.internalMinorTolerance, bore.boreUpper)
            << row.size;
        const PitchDiameterValues pitch = StandardOf(job).PitchDiameter(job, job.D);
        EXPECT_DOUBLE_EQ(row.pitchDiameter, pitch.maxMaterial) << row.size;
        EXPECT_DOUBLE_EQ(row.pitchDiameter + row.internalPitchTolerance, pitch.minMaterial)
            << row.size;
    }
}

// Rp may lie +- T2/2 about the basic diameters; the path cuts the basic one and aims into the
// upper half, so that the aim of 100 % reaches the upper limit.
TEST(Iso7ParallelStandard, shouldAimFromTheBasicSizeIntoTheUpperHalf) {
    for (std::size_t i = 0; i < Iso7Sizes().size(); ++i) {
        const Iso7Size& row = Iso7Sizes()[i];
        JobParameters job = PipeJob(kIso7ParallelNumber, ThreadKind::Internal, kPipeInternalClass);
        ApplyRow(Iso7ParallelSizeTable(), i, job);
        const ThreadStandard& standard = StandardOf(job);
        ASSERT_EQ(&Iso7ParallelStandard(), &standard);
        const PitchDiameterValues pitch = standard.PitchDiameter(job, job.D);
        EXPECT_DOUBLE_EQ(row.pitchDiameter - row.parallelDiameterTolerance, pitch.maxMaterial);
        EXPECT_DOUBLE_EQ(row.pitchDiameter + row.parallelDiameterTolerance, pitch.minMaterial);
        EXPECT_DOUBLE_EQ(pitch.minMaterial, pitch.aimed) << row.size;
        // The path moves by the aim: from the basic pitch diameter by half the room above it
        // on the radius.
        EXPECT_DOUBLE_EQ(row.parallelDiameterTolerance / 2.0,
                         standard.AimOffset(job, pitch.tolerance))
            << row.size;
        const BoreValues bore = standard.Bore(job);
        EXPECT_DOUBLE_EQ(row.minorDiameter - row.parallelDiameterTolerance, bore.boreLower);
        EXPECT_DOUBLE_EQ(row.minorDiameter + row.parallelDiameterTolerance, bore.boreUpper);
    }
}

// The cutter's sharp tip reaches the 55-degree triangle's apex, H/6 beyond the major diameter:
// there its flanks cross the pitch diameter d - h where the groove is half a pitch wide.
TEST(PipeThreadForm, shouldPutTheFlanksOnThePitchDiameter) {
    JobParameters job = PipeJob(kIso228Number, ThreadKind::Internal, Fit::ExactSize);
    ApplyRow(Iso228SizeTable(), *Iso228SizeTable().parse("G 1/2"), job);
    const ThreadStandard& standard = StandardOf(job);
    const double p = 25.4 / 14.0;
    const double apex = standard.InternalPathRadius(job) + job.toolD / 2.0;
    const double pitchRadius = 19.793 / 2.0;
    const double halfAngle = 27.5 * 3.14159265358979323846 / 180.0;
    // The groove's width at the pitch line, from the apex along the flanks.
    EXPECT_NEAR(p / 2.0, 2.0 * (apex - pitchRadius) * std::tan(halfAngle), 0.0005);
    // The checks' depth: the triangle less its crest, 5/6 H.
    EXPECT_NEAR(0.960491 * p * 5.0 / 6.0, standard.ThreadDepth(job), 1e-12);
    EXPECT_FALSE(standard.Tapers());
}

struct RefusalRow {
    const char* name;
    std::int32_t standard;
    ThreadKind kind;
    Fit fit;
    std::int32_t starts;
    const char* why; // empty: taken
};

class PipeJobRefusal : public ::testing::TestWithParam<RefusalRow> {};

// What the standards have not is refused, and a refused job is not cut: its stock throws.
TEST_P(PipeJobRefusal, shouldRefuseWhatTheStandardHasNot) {
    const RefusalRow& row = GetParam();
    JobParameters job = PipeJob(row.standard, row.kind, row.fit);
    job.N = row.starts;
    ApplyRow(*StandardEntryOf(job).sizes, 4, job);
    const ThreadStandard& standard = StandardOf(job);
    EXPECT_EQ(std::string(row.why), standard.JobRefusal(job));
    if (std::string(row.why).empty()) {
        EXPECT_NO_THROW(IsInternal(job) ? (void)standard.Bore(job) : (void)standard.ShankFit(job));
        return;
    }
    EXPECT_THROW((void)standard.Bore(job), GenerationError);
    EXPECT_THROW((void)standard.ShankFit(job), GenerationError);
    EXPECT_THROW((void)testing_support::ProgramText(job), GenerationError)
        << "a refused job is not cut";
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, PipeJobRefusal,
    ::testing::Values(
        RefusalRow{"gClassA", kIso228Number, ThreadKind::External, kIso228ClassA, 1, ""},
        RefusalRow{"gExactSize", kIso228Number, ThreadKind::Internal, Fit::ExactSize, 1, ""},
        RefusalRow{"gTwoStarts", kIso228Number, ThreadKind::External, kIso228ClassB, 2,
                   "A pipe thread has one start: G with N = 2 is no thread of its standard; "
                   "set N = 1"},
        RefusalRow{"gFreeFit", kIso228Number, ThreadKind::External, Fit::FreeFit, 1,
                   "ISO 228-1 has the external classes A (fit 1) and B (fit 2); fit 3 is none "
                   "of them"},
        RefusalRow{"gCloseFitInside", kIso228Number, ThreadKind::Internal, Fit::CloseFit, 1,
                   "ISO 228-1 has one internal class, fit 2; fit 1 is none of an internal G "
                   "thread"},
        RefusalRow{"rpOutside", kIso7ParallelNumber, ThreadKind::External, Fit::ExactSize, 1,
                   "Rp is an internal thread; its external mate is R, a taper"},
        RefusalRow{"rpCloseFit", kIso7ParallelNumber, ThreadKind::Internal, Fit::CloseFit, 1,
                   "ISO 7-1 gives Rp one tolerance, fit 2; fit 1 is none of it"},
        RefusalRow{"rpThreeStarts", kIso7ParallelNumber, ThreadKind::Internal, kPipeInternalClass,
                   3,
                   "A pipe thread has one start: Rp with N = 3 is no thread of its standard; "
                   "set N = 1"}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

// A class needs a size of the table; the exact size is cut for any diameter.
TEST(Iso228Standard, shouldRefuseAClassOffItsTable) {
    JobParameters job = PipeJob(kIso228Number, ThreadKind::External, kIso228ClassA);
    job.D = 21.0;
    job.P = 25.4 / 14.0;
    EXPECT_THROW((void)StandardOf(job).ShankFit(job), GenerationError);
    job.ThreadFit = Fit::ExactSize;
    EXPECT_DOUBLE_EQ(21.0, StandardOf(job).ShankFit(job).shankUpper);
}

// The same G 1/2 class B in an inch job: the same limits, in inches.
TEST(Iso228Standard, shouldGiveTheSameLimitsInAnInchJob) {
    JobParameters job = PipeJob(kIso228Number, ThreadKind::External, kIso228ClassB);
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    ApplyRow(Iso228SizeTable(), *Iso228SizeTable().parse("G1/2"), job);
    const FitValues shank = StandardOf(job).ShankFit(job);
    EXPECT_NEAR((20.955 - 0.284) / 25.4, shank.shankLower, 1e-12);
    const PitchDiameterValues pitch = StandardOf(job).PitchDiameter(job, shank.shankUpper);
    EXPECT_NEAR((19.793 - 0.284) / 25.4, pitch.minMaterial, 1e-12);
}

// NPT: the external thread's pitch diameter is E0 at the pipe's end and E1 at the gauge plane
// L1 in, growing 1/16 per unit of length; the internal one is E1 at the port's face and
// shrinks with depth. Default lengths: L2 outside, L1 + L3 inside.
TEST(TaperPlacement, shouldPutNptsGaugePlaneWhereItsPitchDiameterIsE1) {
    for (const NptSize& row : NptSizes()) {
        const TaperPlacement external = NptPlacement(row, false);
        EXPECT_NEAR(row.e0, PitchDiameterAt(external, 0.0), 0.00001) << row.size;
        EXPECT_DOUBLE_EQ(row.e1, PitchDiameterAt(external, row.l1)) << row.size;
        EXPECT_NEAR(row.e1 + (row.l2 - row.l1) / 16.0, PitchDiameterAt(external, row.l2), 1e-12);
        EXPECT_EQ(row.l2, external.defaultLength) << row.size;
        const TaperPlacement internal = NptPlacement(row, true);
        EXPECT_DOUBLE_EQ(row.e1, PitchDiameterAt(internal, 0.0)) << row.size;
        EXPECT_LT(PitchDiameterAt(internal, row.l1), row.e1) << row.size;
        EXPECT_NEAR(row.e0, PitchDiameterAt(internal, row.l1), 0.00001) << row.size;
        EXPECT_DOUBLE_EQ(row.l1 + row.l3, internal.defaultLength) << row.size;
        EXPECT_NEAR(0.8 / row.threadsPerInch, internal.majorDiameterAtGauge - row.e1, 1e-12);
    }
}

// ISO 7-1: the gauge plane the gauge length from the end of R, at the face of Rc, where the
// major diameter is the gauge diameter and the pitch diameter h inside it.
TEST(TaperPlacement, shouldPutIso7sGaugePlaneAtTheGaugeDiameter) {
    for (const Iso7Size& row : Iso7Sizes()) {
        const TaperPlacement r = Iso7Placement(row, false);
        EXPECT_EQ(row.gaugeLength, r.gaugePlaneDepth);
        EXPECT_EQ(row.gaugeDiameter, r.majorDiameterAtGauge);
        EXPECT_DOUBLE_EQ(row.gaugeDiameter - row.h, PitchDiameterAt(r, row.gaugeLength));
        EXPECT_LT(PitchDiameterAt(r, 0.0), PitchDiameterAt(r, row.gaugeLength)) << "grows inward";
        EXPECT_EQ(row.usefulLength, r.defaultLength);
        const TaperPlacement rc = Iso7Placement(row, true);
        EXPECT_EQ(0.0, rc.gaugePlaneDepth);
        EXPECT_DOUBLE_EQ(row.pitchDiameter - 1.0, PitchDiameterAt(rc, 16.0));
        EXPECT_EQ(row.usefulLengthMax, rc.defaultLength);
    }
}

// The registered standards taper where their forms do: NPT, NPTF and ISO 7-1's R/Rc, on
// their own forms; the parallel ones stay parallel.
TEST(PipeStandards, shouldRegisterTheTapersOnTheirForms) {
    for (const ThreadStandard* standard : ThreadStandards()) {
        const bool taper = standard->Number() == kNptNumber || standard->Number() == kNptfNumber ||
                           standard->Number() == kIso7TaperNumber;
        EXPECT_EQ(taper, standard->Tapers()) << standard->Name();
    }
    EXPECT_EQ(&kNptForm, &NptStandard().Form());
    EXPECT_EQ(&kNptfForm, &NptfStandard().Form());
    EXPECT_EQ(&kWhitworthTaperForm, &Iso7TaperStandard().Form());
    EXPECT_EQ(55.0, Iso228Standard().Form().flankAngle);
    EXPECT_EQ(55.0, Iso7ParallelStandard().Form().flankAngle);
}

} // namespace
} // namespace spirocut
