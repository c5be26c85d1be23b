#include "gcode/regeneration.h"

#include "gcode/program.h"

namespace spirocut {

void RegenerateProgram(const FieldTexts& texts, JobParameters& job, char decimalSeparator,
                       LineSink& sink, FieldCorrections& corrections) {
    corrections = {};
    corrections.L = ReadParameters(texts, job, decimalSeparator);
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
    WriteProgram(job, quoted, sink);
}

} // namespace spirocut
