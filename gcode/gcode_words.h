#pragma once
// Takes one line of G-code apart into words (a letter and the number text after it),
// comments and other characters, the way the reader, the checks and the command line all
// need it. It never throws, allocates nothing and looks at every character at most twice.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace spirocut {

struct WordLexing {
    // Accepted in numbers besides '.'. A digit, letter, blank, sign, parenthesis, ';' or NUL
    // cannot be a separator and is ignored here.
    char decimalSeparator = '.';
    // A number ends before a second separator ("X1.2.3" is X1.2 followed by ".", "3").
    bool oneSeparator = true;
    // "(a (b) c)" is one comment; otherwise a comment ends at its first ')'.
    bool nestedComments = false;
    // Runs of blanks are handed out as Blank tokens; otherwise they are passed over.
    bool blankTokens = false;
};

struct LineToken {
    enum class Kind : std::uint8_t {
        Word,            // letter (as written) and number text
        Comment,         // text inside parentheses
        UnclosedComment, // text after a '(' that nothing closes, to the end of the line
        LineComment,     // text after ';', to the end of the line
        Blank,           // a run of blanks (space, tab, CR, FF, VT), when asked for
        Other,           // any other single character
    };
    Kind kind = Kind::Other;
    // Word: the letter; Other: the character.
    char letter = '\0';
    // Word: the number after the letter and the blanks after it (an optional sign, then
    // digits and separators), possibly empty; comments: their text; Blank: the blanks.
    std::string_view text;
    // Where the token begins in the line.
    std::size_t offset = 0;
    // Word: the letter directly follows another letter, as the M of "NUM3".
    bool followsLetter = false;
    // Word: blanks stand between the letter and its number.
    bool spaced = false;
    // Word: the first separator in the number; '\0' when it has none.
    char separator = '\0';
    // Word: the number holds at least one digit.
    bool hasDigits = false;
};

inline bool IsWordLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline bool IsLineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The separator a lexing accepts besides '.', or '\0' when it accepts '.' alone.
char ExtraSeparator(char decimalSeparator);

// Hands out the tokens of one line in order; the line must outlive the lexer.
class WordLexer {
public:
    explicit WordLexer(std::string_view line, const WordLexing& lexing = {});
    // The next token; false at the end of the line.
    bool Next(LineToken& token);
    // Where the next token begins.
    std::size_t Position() const { return pos_; }

private:
    std::string_view line_;
    std::size_t pos_ = 0;
    char extraSeparator_ = '\0';
    bool oneSeparator_ = true;
    bool nested_ = false;
    bool blankTokens_ = false;
};

// Inline: the reader takes every line of a long program apart with it.
inline WordLexer::WordLexer(std::string_view line, const WordLexing& lexing)
    : line_(line), extraSeparator_(ExtraSeparator(lexing.decimalSeparator)),
      oneSeparator_(lexing.oneSeparator), nested_(lexing.nestedComments),
      blankTokens_(lexing.blankTokens) {}

inline bool WordLexer::Next(LineToken& token) {
    using Kind = LineToken::Kind;
    if (!blankTokens_) {
        while (pos_ < line_.size() && IsLineBlank(line_[pos_])) {
            ++pos_;
        }
    }
    if (pos_ >= line_.size()) {
        return false;
    }
    // Field by field: a whole-struct assignment stalls the stores that follow it.
    token.letter = '\0';
    token.text = {};
    token.offset = pos_;
    token.followsLetter = false;
    token.spaced = false;
    token.separator = '\0';
    token.hasDigits = false;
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
        if ((d >= '0' && d <= '9')) {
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

// The G or M code of a word as ten times its number (G90.1 is 901, G041 is 410); -1 when its
// number has a second decimal digit other than 0, more than one separator, a sign, more than
// five whole digits, or no whole digits.
int CodeTenthsOf(std::string_view number);

// The characters a controller keeps of a line once it has stripped blanks (space, tab, CR, LF)
// and comments (in parentheses, after a semicolon), as GRBL counts them against its limit.
std::size_t StrippedLineLength(std::string_view line);

} // namespace spirocut
