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
};

struct LineToken {
    enum class Kind : std::uint8_t {
        Word,            // letter (as written) and number text
        Comment,         // text inside parentheses
        UnclosedComment, // text after a '(' that nothing closes, to the end of the line
        LineComment,     // text after ';', to the end of the line
        Blank,           // a run of blanks (space, tab, CR, FF, VT)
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

bool IsWordLetter(char c);
bool IsLineBlank(char c);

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
};

// The G or M code of a word as ten times its number (G90.1 is 901, G041 is 410); -1 when its
// number has a second decimal digit other than 0, more than one separator, a sign, more than
// five whole digits, or no whole digits.
int CodeTenthsOf(std::string_view number);

// The characters a controller keeps of a line once it has stripped blanks (space, tab, CR, LF)
// and comments (in parentheses, after a semicolon), as GRBL counts them against its limit.
std::size_t StrippedLineLength(std::string_view line);

} // namespace spirocut
