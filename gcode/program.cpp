#include "gcode/program.h"

#include "gcode/plan_writer.h"
#include "gcode/program_plan.h"

namespace spirocut {

void WriteProgram(const JobParameters& job, const ParameterTexts& texts, LineSink& sink) {
    WritePlan(PlanProgram(job, texts), sink);
}

Normalisation Recalculate(JobParameters& job, ParameterTexts& texts, LineSink& sink,
                          char decimalSeparator) {
    const Normalisation changed = NormaliseJob(job, texts, decimalSeparator);
    WriteProgram(job, texts, sink);
    return changed;
}

} // namespace spirocut
