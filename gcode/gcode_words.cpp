#include "gcode/gcode_words.h"

namespace spirocut {

namespace {

// Digits of a code's whole number that are read at most.
constexpr std::size_t kMaxCodeDigits = 5;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool IsWordLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsLineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

char ExtraSeparator(char decimalSeparator) {
    const char c = decimalSeparator;
    if (c == '.' || IsDigit(c) || IsWordLetter(c) || IsLineBlank(c) || c == '+' || c == '-' ||
        c == '(' || c == ')' || c == ';' || c == '\0') {
        return '\0';
    }
    return c;
}

WordLexer::WordLexer(std::string_view line, const WordLexing& lexing)
    : line_(line), extraSeparator_(ExtraSeparator(lexing.decimalSeparator)),
      oneSeparator_(lexing.oneSeparator), nested_(lexing.nestedComments) {}

bool WordLexer::Next(LineToken& token) {
    using Kind = LineToken::Kind;
    if (pos_ >= line_.size()) {
        return false;
    }
    token = LineToken{};
    token.offset = pos_;
    const char c = line_[pos_];
    if (IsLineBlank(c)) {
        std::size_t end = pos_ + 1;
        while (end < line_.size() && IsLineBlank(line_[end])) {
            ++end;
        }
        token.kind = Kind::Blank;
        token.text = line_.substr(pos_, end - pos_);
        pos_ = end;
        return true;
    }
    if (c == '(') {
        std::size_t close = std::string_view::npos;
        if (nested_) {
            std::size_t depth = 1;
            for (std::size_t i = pos_ + 1; i < line_.size(); ++i) {
                if (line_[i] == '(') {
                    ++depth;
                } else if (line_[i] == ')' && --depth == 0) {
                    close = i;
                    break;
                }
            }
        } else {
            close = line_.find(')', pos_ + 1);
        }
        if (close == std::string_view::npos) {
            token.kind = Kind::UnclosedComment;
            token.text = line_.substr(pos_ + 1);
            pos_ = line_.size();
        } else {
            token.kind = Kind::Comment;
            token.text = line_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
        }
        return true;
    }
    if (c == ';') {
        token.kind = Kind::LineComment;
        token.text = line_.substr(pos_ + 1);
        pos_ = line_.size();
        return true;
    }
    if (!IsWordLetter(c)) {
        token.kind = Kind::Other;
        token.letter = c;
        token.text = line_.substr(pos_, 1);
        ++pos_;
        return true;
    }
    token.kind = Kind::Word;
    token.letter = c;
    token.followsLetter = pos_ > 0 && IsWordLetter(line_[pos_ - 1]);
    std::size_t pos = pos_ + 1;
    while (pos < line_.size() && (line_[pos] == ' ' || line_[pos] == '\t')) {
        ++pos;
    }
    const std::size_t begin = pos;
    if (pos < line_.size() && (line_[pos] == '+' || line_[pos] == '-')) {
        ++pos;
    }
    while (pos < line_.size()) {
        const char d = line_[pos];
        if (IsDigit(d)) {
            token.hasDigits = true;
        } else if (d == '.' || (extraSeparator_ != '\0' && d == extraSeparator_)) {
            if (token.separator != '\0' && oneSeparator_) {
                break;
            }
            if (token.separator == '\0') {
                token.separator = d;
            }
        } else {
            break;
        }
        ++pos;
    }
    if (pos == begin) {
        // No number: the blanks after the letter are left for the next token.
        token.text = line_.substr(begin, 0);
        pos_ = pos_ + 1;
        return true;
    }
    token.spaced = begin > pos_ + 1;
    token.text = line_.substr(begin, pos - begin);
    pos_ = pos;
    return true;
}

std::size_t StrippedLineLength(std::string_view line) {
    using Kind = LineToken::Kind;
    std::size_t length = 0;
    WordLexer lexer(line, WordLexing{'.', false, false});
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
