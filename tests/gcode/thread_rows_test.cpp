// The programs of the eight thread rows (external and internal, right and left hand, climb and
// conventional milling), each for three starts, three radial passes and a spring pass, aimed
// halfway into the medium fit's pitch-diameter tolerance, compared byte for byte with the
// programs kept in tests/gcode/data/rows. The files were written by the command line before
// the plans of the starts were rebuilt; every byte of them must stay.

#include "gcode/program.h"
#include "params/job_parameters.h"
#include "tests/support/generated_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace spirocut {
namespace {

struct ThreadRow {
    const char* file;
    ThreadKind type;
    ThreadHand hand;
    MillingDirection direction;
};

JobParameters RowJob(const ThreadRow& row) {
    JobParameters job = testing_support::FirstStartJob();
    job.N = 3;
    job.P = 4.5;
    job.SA = 30.0;
    job.CX = 5.0;
    job.CY = -3.0;
    job.RadialPasses = 3;
    job.SpringPass = true;
    job.FitTarget = 50.0;
    job.ThreadFit = Fit::MediumFit;
    job.ThreadType = row.type;
    job.Hand = row.hand;
    job.Direction = row.direction;
    if (row.type == ThreadKind::Internal) {
        job.toolD = 8.0;
        job.toolD1 = 6.0;
    }
    return job;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ThreadRowProgram : public testing::TestWithParam<ThreadRow> {};

TEST_P(ThreadRowProgram, shouldWriteTheKeptProgramByteForByte) {
    const std::string expected =
        ReadFile(std::string(SPIROCUT_GCODE_TEST_DATA) + "/rows/" + GetParam().file + ".ngc");
    ASSERT_FALSE(expected.empty()) << GetParam().file;
    const std::string actual = testing_support::ProgramText(RowJob(GetParam()));
    if (actual == expected) {
        return;
    }
    // Name the first line that differs.
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) {
        line += actual[i] == '\n' ? 1 : 0;
        ++i;
    }
    FAIL() << GetParam().file << ": first difference in line " << line;
}

INSTANTIATE_TEST_SUITE_P(
    EightRows, ThreadRowProgram,
    testing::Values(ThreadRow{"external_right_climb", ThreadKind::External, ThreadHand::Right,
                              MillingDirection::Climb},
                    ThreadRow{"external_right_conventional", ThreadKind::External,
                              ThreadHand::Right, MillingDirection::Conventional},
                    ThreadRow{"external_left_climb", ThreadKind::External, ThreadHand::Left,
                              MillingDirection::Climb},
                    ThreadRow{"external_left_conventional", ThreadKind::External, ThreadHand::Left,
                              MillingDirection::Conventional},
                    ThreadRow{"internal_right_climb", ThreadKind::Internal, ThreadHand::Right,
                              MillingDirection::Climb},
                    ThreadRow{"internal_right_conventional", ThreadKind::Internal,
                              ThreadHand::Right, MillingDirection::Conventional},
                    ThreadRow{"internal_left_climb", ThreadKind::Internal, ThreadHand::Left,
                              MillingDirection::Climb},
                    ThreadRow{"internal_left_conventional", ThreadKind::Internal, ThreadHand::Left,
                              MillingDirection::Conventional}),
    [](const testing::TestParamInfo<ThreadRow>& info) { return std::string(info.param.file); });

} // namespace
} // namespace spirocut
