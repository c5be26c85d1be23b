#pragma once
// Where the generator's lines go: one call per whole line, without a line end.

#include <string_view>

namespace spirocut {

class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void AppendLine(std::string_view line) = 0;
};

} // namespace spirocut
