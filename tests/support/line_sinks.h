#pragma once
// Sinks of program lines for the tests, the benchmarks and the fuzz seeds: a list of lines,
// and the text as the pane and a saved file hold it.

#include "gcode/line_sink.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

// Keeps the lines as a list.
class LineListSink final : public LineSink {
public:
    void AppendLine(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// Builds the text as the pane and a saved file hold it: every line followed by CR LF.
class CrLfTextSink final : public LineSink {
public:
    void AppendLine(std::string_view line) override {
        text.append(line);
        text.append("\r\n");
        ++lineCount;
    }
    std::string text;
    std::size_t lineCount = 0;
};

} // namespace spirocut
