#include "gcode/gcode_words.h"

namespace spirocut {

namespace {

// Digits of a code's whole number that are read at most.
constexpr std::size_t kMaxCodeDigits = 5;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

char ExtraSeparator(char decimalSeparator) {
    const char c = decimalSeparator;
    if (c == '.' || IsDigit(c) || IsWordLetter(c) || IsLineBlank(c) || c == '+' || c == '-' ||
        c == '(' || c == ')' || c == ';' || c == '\0') {
        return '\0';
    }
    return c;
}

std::size_t StrippedLineLength(std::string_view line) {
    using Kind = LineToken::Kind;
    std::size_t length = 0;
    WordLexer lexer(line, WordLexing{'.', false, false, true});
    LineToken token;
    while (lexer.Next(token)) {
        switch (token.kind) {
        case Kind::Word:
            length += 1 + token.text.size();
            break;
        case Kind::Blank:
            // Form feeds and vertical tabs are kept; the other blanks are stripped.
            for (const char c : token.text) {
                length += (c == '\f' || c == '\v') ? 1 : 0;
            }
            break;
        case Kind::Other:
            length += token.letter == '\n' ? 0 : 1;
            break;
        case Kind::Comment:
        case Kind::UnclosedComment:
        case Kind::LineComment:
            break;
        }
    }
    return length;
}

int CodeTenthsOf(std::string_view number) {
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);
    if (whole.empty() || whole.size() > kMaxCodeDigits ||
        fraction.find('.') != std::string_view::npos) {
        return -1;
    }
    int tenths = 0;
    for (const char c : whole) {
        if (!IsDigit(c)) {
            return -1;
        }
        tenths = tenths * 10 + (c - '0');
    }
    tenths *= 10;
    if (!fraction.empty()) {
        if (!IsDigit(fraction[0])) {
            return -1;
        }
        tenths += fraction[0] - '0';
        if (fraction.find_first_not_of('0', 1) != std::string_view::npos) {
            return -1;
        }
    }
    return tenths;
}

} // namespace spirocut
