#include "gcode/dialect.h"

#include "gcode/gcode_words.h"
#include "params/letter_case.h"
#include "params/number_text.h"
#include "params/quoted_text.h"

#include <algorithm>

namespace spirocut {

namespace {

constexpr int kG901 = 901;
constexpr int kG911 = 911;
constexpr int kG43 = 430;
constexpr int kM6 = 60;
constexpr int kM98 = 980;
// Cutter radius compensation: G41, G42 and their dynamic forms G41.1, G42.1.
constexpr std::array<int, 4> kCompensationCodes = {410, 411, 420, 421};
// A quoted line keeps at most this many characters.
constexpr std::size_t kQuoted = 60;

// Whether the line begins with the word G2 or G3 followed by a blank or nothing.
bool StartsWithArc(std::string_view line) {
    return line.size() >= 2 && line[0] == 'G' && (line[1] == '2' || line[1] == '3') &&
           (line.size() == 2 || line[2] == ' ');
}

} // namespace

std::vector<ControllerMenuEntry> ControllerMenu() {
    std::vector<ControllerMenuEntry> entries;
    for (const ControllerDialect& dialect : ControllerDialects()) {
        entries.push_back(
            {dialect.preset,
             dialect.name.empty() ? std::string_view("As Set in the Edit Menu") : dialect.name,
             dialect.menuKey, dialect.hint});
    }
    return entries;
}

std::string_view ControllerCodeName(ControllerCode code) {
    switch (code) {
    case ControllerCode::AbsoluteArcCentre:
        return "G90.1";
    case ControllerCode::IncrementalArcCentre:
        return "G91.1";
    case ControllerCode::CutterCompensation:
        return "G41 or G42";
    case ControllerCode::ToolChange:
        return "M6";
    case ControllerCode::ToolLengthOffset:
        return "G43 H";
    case ControllerCode::ProgramNumber:
        return "an O word";
    case ControllerCode::SubprogramCall:
        return "M98";
    }
    return {};
}

ProgramRecorder::ProgramRecorder(std::size_t lineLimit) : lineLimit_(lineLimit) {}

void ProgramRecorder::Number(std::string_view line) {
    ++record_.lines;
    if (StartsWithArc(line)) {
        ++record_.arcs;
    }
}

void ProgramRecorder::Length(std::string_view line, std::size_t stripped) {
    record_.longestLine = std::max(record_.longestLine, stripped);
    if (lineLimit_ > 0 && stripped > lineLimit_ && !record_.firstLongLine) {
        record_.firstLongLine = RecordedLine{record_.lines, QuotedText(line, "", kQuoted), 0};
        record_.firstLongLineLength = stripped;
    }
}

void ProgramRecorder::Code(int tenths) {
    if (std::find(record_.gCodes.begin(), record_.gCodes.end(), tenths) == record_.gCodes.end()) {
        record_.gCodes.push_back(tenths);
    }
}

void ProgramRecorder::Found(ControllerCode code, std::string_view line, int tenths) {
    std::optional<RecordedLine>& first = record_.firstCode[static_cast<std::size_t>(code)];
    if (first) {
        return;
    }
    first = RecordedLine{record_.lines, QuotedText(line, "", kQuoted), tenths};
}

void ProgramRecorder::NoteMotion(std::string_view line, std::size_t motion, std::size_t stripped) {
    if (!motionListed_[motion]) {
        motionListed_[motion] = true;
        Code(static_cast<int>(motion) * 10);
    }
    if (stripped > record_.longestLine) {
        Length(line, stripped);
    }
}

void ProgramRecorder::Line(std::string_view line) {
    Number(line);
    Length(line, StrippedLineLength(line));
    // A text of several lines (a header) is taken apart line by line.
    std::size_t begin = 0;
    while (begin <= line.size()) {
        std::size_t end = begin;
        while (end < line.size() && line[end] != '\r' && line[end] != '\n') {
            ++end;
        }
        WordLexer lexer(line.substr(begin, end - begin), WordLexing{'.', false, false});
        LineToken token;
        bool lengthOffset = false;
        bool hWord = false;
        while (lexer.Next(token)) {
            if (token.kind != LineToken::Kind::Word || token.followsLetter) {
                continue;
            }
            const char letter = UpperLetter(token.letter);
            if (letter == 'O' && token.hasDigits) {
                Found(ControllerCode::ProgramNumber, line, 0);
            }
            hWord = hWord || letter == 'H';
            if (letter != 'G' && letter != 'M') {
                continue;
            }
            if (token.text.empty() || token.text[0] == '+' || token.text[0] == '-') {
                continue;
            }
            const int tenths = CodeTenthsOf(token.text);
            if (letter == 'M') {
                if (tenths == kM6) {
                    Found(ControllerCode::ToolChange, line, 0);
                } else if (tenths == kM98) {
                    Found(ControllerCode::SubprogramCall, line, 0);
                }
                continue;
            }
            Code(tenths);
            if (tenths == kG901) {
                Found(ControllerCode::AbsoluteArcCentre, line, tenths);
            } else if (tenths == kG911) {
                Found(ControllerCode::IncrementalArcCentre, line, tenths);
            } else if (tenths == kG43) {
                lengthOffset = true;
            } else if (std::find(kCompensationCodes.begin(), kCompensationCodes.end(), tenths) !=
                       kCompensationCodes.end()) {
                Found(ControllerCode::CutterCompensation, line, tenths);
            }
        }
        if (lengthOffset && hWord) {
            Found(ControllerCode::ToolLengthOffset, line, kG43);
        }
        if (end == line.size()) {
            break;
        }
        begin = end + 1;
    }
}

} // namespace spirocut
