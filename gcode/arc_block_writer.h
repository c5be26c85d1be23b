#pragma once
// The arc writer behind WriteArcBlock and WriteModeRestore. It remembers the text of the
// last value written in each word, so that the complete circles of a start, whose X, Y, I
// and J repeat, format only what changes.

#include "gcode/arc_block.h"
#include "gcode/line_sink.h"
#include "params/job_parameters.h"

#include <cstdint>
#include <string>

namespace spirocut {

// The comment that stands in place of each arc when CentreType is not one of the five
// notations.
inline constexpr const char* kUnknownArcDefinitionComment =
    "(Unknown Incremental Arc Definition Encountered. Please contact Technical Support at "
    "support@spirocut.example)";

// Decimals of every coordinate and centre word in the program.
inline constexpr int kCoordinateDecimals = 5;

// The fixed-decimal text of a coordinate with "." as separator, reformatted only when the
// value changes.
class CoordinateText {
public:
    const std::string& Of(double value);

private:
    std::uint64_t bits_ = 0;
    bool valid_ = false;
    std::string text_;
};

// The number of lines WriteArc and WriteModeRestore append for this job.
std::uint64_t ArcLineCount(const JobParameters& job, bool firstArcOfStart);
std::uint64_t RestoreLineCount(const JobParameters& job);

class ArcBlockWriter {
public:
    ArcBlockWriter(const JobParameters& job, LineSink& sink);

    void WriteArc(const Point3& start, const Point3& end, bool firstArcOfStart);
    void WriteModeRestore();

private:
    const JobParameters& job_;
    LineSink& sink_;
    std::string line_;
    CoordinateText x_, y_, z_, i_, j_;
};

} // namespace spirocut
