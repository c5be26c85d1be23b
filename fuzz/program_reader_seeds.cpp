// Writes the generator's own programs into a folder, as seeds for the program reader's fuzz
// target: every arc centre notation (and one code outside them) with and without G90.1 and
// G91.1, one and three starts, with "." and with "," in the numbers as a hand edit would
// have it.
//   program_reader_seeds FOLDER

#include "gcode/program.h"
#include "gcode/thread_geometry.h"
#include "params/job_parameters.h"
#include "params/number_text.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace spirocut;

std::string Program(ArcCentre notation, bool useG901, std::int32_t starts) {
    JobParameters job = StoredDefaults();
    job.CentreType = notation;
    job.UseG901 = useG901;
    job.N = starts;
    job.CX = 10.0;
    job.CY = -20.5;
    job.SA = 30.0;
    job.P = starts == 1 ? 1.0 : 1.5;
    job.L = 4.0;
    ParameterTexts texts = testing_support::TextsOf(job);
    CrLfTextSink sink;
    try {
        Recalculate(job, texts, sink, '.');
    } catch (const GenerationError&) {
        // The lines written before the stop make a seed as well.
    }
    return sink.text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: program_reader_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    int written = 0;
    for (const int code : {0, 1, 2, 3, 4, 9}) {
        for (const bool useG901 : {true, false}) {
            for (const std::int32_t starts : {1, 3}) {
                const std::string program = Program(static_cast<ArcCentre>(code), useG901, starts);
                for (const char separator : {'.', ','}) {
                    std::string text = program;
                    std::replace(text.begin(), text.end(), '.', separator);
                    const std::string name = folder + "/generated-" + FormatInteger(code) +
                                             (useG901 ? "-g901-" : "-plain-") +
                                             FormatInteger(starts) +
                                             (separator == '.' ? "-point" : "-comma");
                    std::ofstream out(name, std::ios::binary | std::ios::trunc);
                    out << text;
                    written += out ? 1 : 0;
                }
            }
        }
    }
    return written == 48 ? 0 : 1;
}
