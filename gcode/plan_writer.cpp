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

// Hands every move to the writer, then to the other sink.
class BothSinks final : public MoveSink {
public:
    BothSinks(MoveSink& first, MoveSink& second) : first_(first), second_(second) {}
    void Take(const PlannedMove& move) override {
        first_.Take(move);
        second_.Take(move);
    }

private:
    MoveSink& first_;
    MoveSink& second_;
};

} // namespace

void WritePlan(const ProgramPlan& plan, LineSink& sink, ProgramRecorder* recorder) {
    ProgramWriter writer(NotationOf(plan.job), sink, recorder);
    EmitWrittenProgram(plan, writer);
}

void WritePlan(const ProgramPlan& plan, LineSink& sink, ProgramRecorder* recorder,
               MoveSink& alongside) {
    if (!WrittenAsPlanned(plan)) {
        // The writer takes the short form; the other reader the moves as they cut.
        WritePlan(plan, sink, recorder);
        EmitProgram(plan, alongside);
        return;
    }
    ProgramWriter writer(NotationOf(plan.job), sink, recorder);
    BothSinks both(writer, alongside);
    EmitProgram(plan, both);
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
