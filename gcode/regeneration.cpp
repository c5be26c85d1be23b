#include "gcode/regeneration.h"

#include "gcode/plan_writer.h"
#include "gcode/program.h"
#include "gcode/program_plan.h"
#include "params/cutting_data.h"
#include "params/number_text.h"

#include <string>
#include <utility>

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
    // A text that is not a plain number gave its value otherwise (read from its digits, or the
    // field's fallback): the comments that quote the texts name the value used instead.
    const std::pair<std::string ParameterTexts::*, double JobParameters::*> numbers[] = {
        {&ParameterTexts::toolD, &JobParameters::toolD}, {&ParameterTexts::D, &JobParameters::D},
        {&ParameterTexts::P, &JobParameters::P},         {&ParameterTexts::L, &JobParameters::L},
        {&ParameterTexts::CX, &JobParameters::CX},       {&ParameterTexts::CY, &JobParameters::CY},
        {&ParameterTexts::CZ, &JobParameters::CZ},       {&ParameterTexts::SA, &JobParameters::SA}};
    for (const auto& [text, value] : numbers) {
        if (!ParseReal(quoted.*text, decimalSeparator)) {
            quoted.*text = FormatGeneral(job.*value, decimalSeparator);
        }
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

namespace {

void WriteRecorded(const ProgramPlan& plan, LineSink& sink, ProgramRecord& record,
                   MoveSink* alongside) {
    record = {};
    ProgramRecorder recorder(DialectOf(plan.job.Controller).lineLimit);
    // The record holds the lines written before a fault as well.
    struct Keep {
        ProgramRecorder& recorder;
        ProgramRecord& record;
        ~Keep() { record = recorder.Take(); }
    } keep{recorder, record};
    if (alongside != nullptr) {
        WritePlan(plan, sink, &recorder, *alongside);
    } else {
        WritePlan(plan, sink, &recorder);
    }
}

} // namespace

void WritePlannedProgram(const ProgramPlan& plan, LineSink& sink, ProgramRecord& record) {
    WriteRecorded(plan, sink, record, nullptr);
}

void WritePlannedProgram(const ProgramPlan& plan, LineSink& sink, ProgramRecord& record,
                         MoveSink& alongside) {
    WriteRecorded(plan, sink, record, &alongside);
}

} // namespace spirocut
