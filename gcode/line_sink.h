#pragma once
// Where the generator's lines go: one call per whole line, without a line end.

#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void AppendLine(std::string_view line) = 0;
};

// Keeps the lines as a list (tests, the preview).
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
