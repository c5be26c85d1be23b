/*
 * Writes one clockwise G2 arc about the job's centre (CX, CY), in one of five notations: Absolute
 * gives the end point and centre as they are, while the others give the end as a change from the
 * start and the centre as an offset from the start or the end, with either sign. For incremental
 * notations, the first arc of a start is preceded by G91 (and G91.1 when UseG901 is set), and
 * WriteModeRestore later writes G90 (and G90.1). ArcLineCount and RestoreLineCount must give the
 * same line counts that these writers produce.
 */
#include "gcode/arc_block.h"

#include "gcode/arc_block_writer.h"
#include "gcode/checked_math.h"
#include "params/number_text.h"

#include <bit>

namespace spirocut {

// The cache key is the bit pattern, not the value, so 0.0 and -0.0, which compare equal, still get
// their own text. The returned reference changes on the next call with a different value.
const std::string& CoordinateText::Of(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if (!valid_ || bits != bits_) {
        text_ = FormatFixed(value, kCoordinateDecimals, '.');
        bits_ = bits;
        valid_ = true;
    }
    return text_;
}

ArcBlockWriter::ArcBlockWriter(const JobParameters& job, LineSink& sink) : job_(job), sink_(sink) {
    line_.reserve(96);
}

namespace {

// One of the five notations (the code is compared as a signed value).
bool IsNotation(ArcCentre type) {
    // Comparing as int lets codes below Absolute or above P2C, such as -1 or 9, fall outside the
    // range.
    const auto code = static_cast<int>(type);
    return code >= static_cast<int>(ArcCentre::Absolute) &&
           code <= static_cast<int>(ArcCentre::P2C);
}

// The notations that write the move from start to end under G91.
bool IsIncremental(ArcCentre type) {
    return IsNotation(type) && type != ArcCentre::Absolute;
}

// "G91" or "G90", and the arc-centre mode code after it when the job allows it.
std::uint64_t ModeLineCount(const JobParameters& job) {
    return job.UseG901 ? 2 : 1;
}

} // namespace

// For example, CP1 with UseG901 on the first arc gives 2 + 1 = 3 lines; Absolute always gives 1.
std::uint64_t ArcLineCount(const JobParameters& job, bool firstArcOfStart) {
    const std::uint64_t modeLines =
        (firstArcOfStart && IsIncremental(job.CentreType)) ? ModeLineCount(job) : 0;
    return modeLines + 1;
}

std::uint64_t RestoreLineCount(const JobParameters& job) {
    // Unknown codes are not Absolute, so they count G90 lines here, just as WriteModeRestore
    // writes them.
    return job.CentreType == ArcCentre::Absolute ? 0 : ModeLineCount(job);
}

void ArcBlockWriter::WriteArc(const Point3& start, const Point3& end, bool firstArcOfStart) {
    using namespace checked;
    if (firstArcOfStart && IsIncremental(job_.CentreType)) {
        sink_.AppendLine("G91");
        if (job_.UseG901) {
            sink_.AppendLine("G91.1");
        }
    }
    // An unknown code gets no mode lines, since IsIncremental is false, and this single comment
    // line replaces the arc.
    if (!IsNotation(job_.CentreType)) {
        sink_.AppendLine(kUnknownArcDefinitionComment);
        return;
    }

    double x = end.X;
    double y = end.Y;
    double z = end.Z;
    double i = job_.CX;
    double j = job_.CY;
    if (job_.CentreType != ArcCentre::Absolute) {
        x = Sub(end.X, start.X);
        y = Sub(end.Y, start.Y);
        z = Sub(end.Z, start.Z);
        switch (job_.CentreType) {
        case ArcCentre::CP1:
            // With start (5, 0) and centre (10, -20), this gives I = 5 and J = -20.
            i = Sub(job_.CX, start.X);
            j = Sub(job_.CY, start.Y);
            break;
        case ArcCentre::P1C:
            i = Sub(start.X, job_.CX);
            j = Sub(start.Y, job_.CY);
            break;
        case ArcCentre::CP2:
            i = Sub(job_.CX, end.X);
            j = Sub(job_.CY, end.Y);
            break;
        case ArcCentre::P2C:
            i = Sub(end.X, job_.CX);
            j = Sub(end.Y, job_.CY);
            break;
        case ArcCentre::Absolute:
            break;
        }
    }

    line_.clear();
    line_.append("G2 X").append(x_.Of(x));
    line_.append(" Y").append(y_.Of(y));
    line_.append(" Z").append(z_.Of(z));
    line_.append(" I").append(i_.Of(i));
    line_.append(" J").append(j_.Of(j));
    sink_.AppendLine(line_);
}

void ArcBlockWriter::WriteModeRestore() {
    if (job_.CentreType == ArcCentre::Absolute) {
        return;
    }
    sink_.AppendLine("G90");
    if (job_.UseG901) {
        sink_.AppendLine("G90.1");
    }
}

void WriteArcBlock(const JobParameters& job, const Point3& start, const Point3& end,
                   bool firstArcOfStart, LineSink& sink) {
    ArcBlockWriter(job, sink).WriteArc(start, end, firstArcOfStart);
}

void WriteModeRestore(const JobParameters& job, LineSink& sink) {
    ArcBlockWriter(job, sink).WriteModeRestore();
}

} // namespace spirocut
