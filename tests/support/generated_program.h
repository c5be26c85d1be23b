#pragma once
// Programs written by the generator for a job, its numbers quoted as the fields would show
// them: for the tests that read them back, the benchmarks and the fuzz seeds.

#include "gcode/program.h"
#include "params/job_parameters.h"
#include "params/number_text.h"
#include "tests/support/line_sinks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spirocut::testing_support {

inline ParameterTexts TextsOf(const JobParameters& job) {
    return TextsOfValues(job);
}

// The M8 x 1.25 internal thread in three radial passes (5 mm cutter, 3.8 mm neck), the job
// the tests and benchmarks of several holes cut in each hole.
inline JobParameters M8InternalThreePassesJob() {
    JobParameters job = StoredDefaults();
    job.ThreadFit = Fit::ExactSize;
    job.ThreadType = ThreadKind::Internal;
    job.D = 8.0;
    job.P = 1.25;
    job.L = 10.0;
    job.toolD = 5.0;
    job.toolD1 = 3.8;
    job.toolL = 14.0;
    job.toolL1 = 1.0;
    job.RadialPasses = 3;
    return job;
}

// The program as the pane holds it: every line followed by CR LF.
inline std::string ProgramText(const JobParameters& job) {
    CrLfTextSink sink;
    WriteProgram(job, TextsOf(job), sink);
    return sink.text;
}

inline std::vector<std::string> ProgramLines(const JobParameters& job) {
    LineListSink sink;
    WriteProgram(job, TextsOf(job), sink);
    return sink.lines;
}

// The job of the worked example: centre (10, 20), start angle 10, pitch 1.5, length 10.
inline JobParameters WorkedExampleJob() {
    JobParameters job = StoredDefaults();
    job.CX = 10.0;
    job.CY = 20.0;
    job.CZ = 0.0;
    job.SA = 10.0;
    job.P = 1.5;
    job.L = 10.0;
    job.G = 1.0;
    job.toolL1 = 2.0;
    job.toolL = 12.0;
    job.N = 1;
    job.D = 12.0;
    job.toolD = 6.0;
    job.toolD1 = 3.5; // not used by the generator; thin enough for the depth 1.137 mm
    job.CentreType = ArcCentre::Absolute;
    job.UseG901 = false;
    job.ThreadFit = Fit::ExactSize;
    return job;
}

// The job of a first start without a settings file.
inline JobParameters FirstStartJob() {
    JobParameters job = StoredDefaults();
    job.ThreadFit = Fit::ExactSize;
    return job;
}

// An arc-centre notation with or without its mode codes.
struct NotationRow {
    const char* name;
    ArcCentre centre;
    bool useG901;
};

// The five notations, each with and without G90.1 / G91.1.
inline const std::vector<NotationRow>& EveryNotation() {
    static const std::vector<NotationRow> rows = {
        {"AbsoluteWithG901", ArcCentre::Absolute, true},
        {"AbsoluteWithoutG901", ArcCentre::Absolute, false},
        {"CentreMinusStartWithG901", ArcCentre::CP1, true},
        {"CentreMinusStartWithoutG901", ArcCentre::CP1, false},
        {"StartMinusCentreWithG901", ArcCentre::P1C, true},
        {"StartMinusCentreWithoutG901", ArcCentre::P1C, false},
        {"CentreMinusEndWithG901", ArcCentre::CP2, true},
        {"CentreMinusEndWithoutG901", ArcCentre::CP2, false},
        {"EndMinusCentreWithG901", ArcCentre::P2C, true},
        {"EndMinusCentreWithoutG901", ArcCentre::P2C, false},
    };
    return rows;
}

// Every thread type, hand and direction, one and three starts, one pass and three with a
// spring pass: the sixteen rows of the first-start job with P 1.5 and a start angle of 30,
// arcs in the given notation.
inline std::vector<JobParameters> ThreadRowJobs(ArcCentre centre, bool useG901) {
    std::vector<JobParameters> jobs;
    for (const ThreadKind type : {ThreadKind::External, ThreadKind::Internal}) {
        for (const ThreadHand hand : {ThreadHand::Right, ThreadHand::Left}) {
            for (const MillingDirection direction :
                 {MillingDirection::Climb, MillingDirection::Conventional}) {
                for (const std::int32_t N : {1, 3}) {
                    for (const bool passes : {false, true}) {
                        JobParameters job = FirstStartJob();
                        job.ThreadType = type;
                        job.Hand = hand;
                        job.Direction = direction;
                        job.N = N;
                        job.P = 1.5;
                        job.SA = 30.0;
                        job.CentreType = centre;
                        job.UseG901 = useG901;
                        job.RadialPasses = passes ? 3 : 1;
                        job.SpringPass = passes;
                        jobs.push_back(job);
                    }
                }
            }
        }
    }
    return jobs;
}

} // namespace spirocut::testing_support
