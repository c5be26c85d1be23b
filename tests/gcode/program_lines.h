#pragma once
// Whole-text comparison of generated lines, reporting the first line that differs.

#include "gcode/program.h"
#include "gcode/thread_geometry.h"
#include "params/job_parameters.h"
#include "tests/support/line_sinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace spirocut::test {

using Lines = std::vector<std::string>;

inline ::testing::AssertionResult SameLines(const Lines& expected, const Lines& actual) {
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (expected[i] != actual[i]) {
            return ::testing::AssertionFailure()
                   << "first difference at line " << i + 1 << "\n  expected: " << expected[i]
                   << "\n  actual:   " << actual[i];
        }
    }
    if (expected.size() != actual.size()) {
        auto failure = ::testing::AssertionFailure();
        failure << "expected " << expected.size() << " lines, got " << actual.size();
        if (actual.size() > common) {
            failure << "; first extra line " << common + 1 << ": " << actual[common];
        } else {
            failure << "; first missing line " << common + 1 << ": " << expected[common];
        }
        return failure;
    }
    return ::testing::AssertionSuccess();
}

// The record of the first start without a settings file: the stored defaults.
inline JobParameters FirstStartJob() {
    JobParameters job;
    job.toolD = 6.35;
    job.toolD1 = 4.0;
    job.toolL = 12.5;
    job.toolL1 = 1.5;
    job.toolN = 0;
    job.F = 100.0;
    job.CX = 0.0;
    job.CY = 0.0;
    job.CZ = 0.0;
    job.SA = 0.0;
    job.N = 1;
    job.D = 12.0;
    job.G = 2.0;
    job.L = 10.0;
    job.P = 1.0;
    job.CentreType = ArcCentre::Absolute;
    job.UseG901 = true;
    job.Header = "";
    job.Footer = "M2";
    job.ThreadFit = Fit::ExactSize;
    return job;
}

// The field texts the first start shows.
inline ParameterTexts FirstStartTexts() {
    return ParameterTexts{"6.35", "12", "1", "10", "0", "0", "0", "0"};
}

// The lines of a run, and the message of the error that stopped it (empty when none).
struct RunResult {
    Lines lines;
    std::string error;
};

inline RunResult RunProgram(const JobParameters& job, const ParameterTexts& texts) {
    LineListSink sink;
    RunResult result;
    try {
        WriteProgram(job, texts, sink);
    } catch (const GenerationError& e) {
        result.error = e.what();
    }
    result.lines = std::move(sink.lines);
    return result;
}

} // namespace spirocut::test
