#include "gcode/regeneration.h"

#include "gcode/plan_writer.h"
#include "gcode/program.h"
#include "gcode/program_plan.h"
#include "params/cutting_data.h"
#include "params/number_text.h"

namespace spirocut {

namespace {

// Reads and corrects the record; the texts the program quotes.
ParameterTexts Prepare(const FieldTexts& texts, JobParameters& job, char decimalSeparator,
                       FieldCorrections& corrections) {
    corrections = {};
    corrections.L = ReadParameters(texts, job, decimalSeparator);
    // With cutting data the feed at the edge is theirs, whatever the F field holds.
    if (ApplyCuttingData(job)) {
        corrections.F = FormatGeneral(job.F, decimalSeparator);
    }
    ParameterTexts quoted{
        texts[&JobParameters::toolD], texts[&JobParameters::D],
        texts[&JobParameters::P],     corrections.L.value_or(texts[&JobParameters::L]),
        texts[&JobParameters::CX],    texts[&JobParameters::CY],
        texts[&JobParameters::CZ],    texts[&JobParameters::SA]};
    // L has been limited as it was read; NormaliseJob leaves it and corrects SA.
    const Normalisation changed = NormaliseJob(job, quoted, decimalSeparator);
    if (changed.lengthLimited) {
        corrections.L = quoted.L;
    }
    if (changed.startAngleMoved) {
        corrections.SA = quoted.SA;
    }
    return quoted;
}

} // namespace

void RegenerateProgram(const FieldTexts& texts, JobParameters& job, char decimalSeparator,
                       LineSink& sink, FieldCorrections& corrections) {
    const ParameterTexts quoted = Prepare(texts, job, decimalSeparator, corrections);
    WriteProgram(job, quoted, sink);
}

void RegenerateProgram(const FieldTexts& texts, JobParameters& job, char decimalSeparator,
                       LineSink& sink, FieldCorrections& corrections, ProgramRecord& record) {
    record = {};
    const ParameterTexts quoted = Prepare(texts, job, decimalSeparator, corrections);
    WritePreparedProgram(job, quoted, sink, record);
}

ParameterTexts PrepareRegeneration(const FieldTexts& texts, JobParameters& job,
                                   char decimalSeparator, FieldCorrections& corrections) {
    return Prepare(texts, job, decimalSeparator, corrections);
}

void WritePreparedProgram(const JobParameters& job, const ParameterTexts& quoted, LineSink& sink,
                          ProgramRecord& record) {
    WritePlannedProgram(PlanProgram(job, quoted), sink, record);
}

void WritePlannedProgram(const ProgramPlan& plan, LineSink& sink, ProgramRecord& record) {
    record = {};
    ProgramRecorder recorder(DialectOf(plan.job.Controller).lineLimit);
    // The record holds the lines written before a fault as well.
    struct Keep {
        ProgramRecorder& recorder;
        ProgramRecord& record;
        ~Keep() { record = recorder.Take(); }
    } keep{recorder, record};
    WritePlan(plan, sink, &recorder);
}

} // namespace spirocut
