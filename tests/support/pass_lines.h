#pragma once
// The line counts of the parts of a plan in a notation, and the starts of one radius written
// alone: for tests that the count of a part's moves is the number of lines written of them.

#include "gcode/cutting_passes.h"
#include "gcode/line_sink.h"
#include "gcode/program_limits.h"
#include "gcode/program_text.h"
#include "gcode/program_writer.h"
#include "gcode/start_path.h"
#include "gcode/thread_plan.h"

#include <cstdint>

namespace spirocut::testing_support {

inline std::uint64_t CountPassLines(const JobParameters& job, const ThreadPlan& plan,
                                    const ArcNotation& notation) {
    return LinesOf(TallyPasses(job, plan), notation);
}

inline std::uint64_t CountStartLines(const JobParameters& job, const ThreadPlan& plan, bool up,
                                     ArcSense sense, const ArcNotation& notation) {
    return LinesOf(TallyStarts(job, plan, up, sense), notation);
}

// The default starts: the right-hand climb down a stud from clearance height.
inline std::uint64_t CountHelicalPathLines(const JobParameters& job, double /*pathRadius*/,
                                           const ArcNotation& notation) {
    return LinesOf(TallyStarts(job, PlanThread(job), false, ArcSense::Clockwise), notation);
}

inline std::uint64_t CountHelicalPathLines(const JobParameters& job, double pathRadius) {
    return CountHelicalPathLines(job, pathRadius, NotationOf(job));
}

// The lines of the default starts on the radius in the job's notation. Throws GenerationError
// on a floating-point fault, and, before writing anything, when they would be longer than
// kMaxProgramLines.
inline void WriteHelicalPaths(const JobParameters& job, double pathRadius, LineSink& sink) {
    const ThreadPlan plan = PlanThread(job);
    if (LinesOf(TallyStarts(job, plan, false, ArcSense::Clockwise), NotationOf(job)) >
        kMaxProgramLines) {
        throw GenerationError(LengthLimitMessage());
    }
    ProgramWriter writer(NotationOf(job), sink);
    PlanStarts(job, plan, false, ArcSense::Clockwise, pathRadius, writer);
}

} // namespace spirocut::testing_support
