#include "gcode/plan_writer.h"

#include "gcode/program_writer.h"

#include <exception>

namespace spirocut {

namespace {

// Records every line and hands nothing on.
class RecordingOnly final : public LineSink {
public:
    void AppendLine(std::string_view) override {}
};

} // namespace

void WritePlan(const ProgramPlan& plan, LineSink& sink, ProgramRecorder* recorder) {
    ProgramWriter writer(NotationOf(plan.job), sink, recorder);
    EmitProgram(plan, writer);
}

ProgramRecord RecordPlan(const ProgramPlan& plan) {
    RecordingOnly nothing;
    ProgramRecorder recorder(DialectOf(plan.job.Controller).lineLimit);
    try {
        WritePlan(plan, nothing, &recorder);
    } catch (const std::exception&) {
        // The lines written before the fault are what the controller would get.
    }
    return recorder.Take();
}

ProgramRecord RecordProgram(const JobParameters& job) {
    // The quoted field texts only reach comments, which no controller reads, so the record's
    // own values stand in for them.
    return RecordPlan(PlanProgram(job, TextsOfValues(job)));
}

} // namespace spirocut
