// The settings file's text: what is read from it, and what a store makes of it.

#include "params/settings_file.h"
#include "tests/support/example_settings_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace spirocut {
namespace {

// The values taken with no file at all, written out here rather than taken from the code.
JobParameters DefaultsWithoutFile() {
    // Starts from a default-constructed record, so fields not set here, such as ThreadFit,
    // ThreadType and Controller, keep their constructed values on both sides of each comparison.
    JobParameters job;
    job.toolD = 6.35;
    job.toolD1 = 4.0;
    job.toolL = 12.5;
    job.toolL1 = 1.5;
    job.toolN = 0;
    job.UseG901 = true;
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
    job.Header = "";
    job.Footer = "M2";
    return job;
}

using testing_support::kExampleFile;

// Compares field by field and streams the field's name into each failure, so a mismatch names its
// field. Enumerations are cast to int so values outside them print as numbers, which loading
// keeps: CentreType -1 and 5 stay, 260 keeps its low byte 4 (P2C), and 255 reads as the signed
// byte -1. ThreadType and Controller are not compared here; their own suites below check them.
void ExpectSameRecord(const JobParameters& expected, const JobParameters& actual) {
    EXPECT_EQ(expected.toolD, actual.toolD) << "toolD";
    EXPECT_EQ(expected.toolD1, actual.toolD1) << "toolD1";
    EXPECT_EQ(expected.toolL, actual.toolL) << "toolL";
    EXPECT_EQ(expected.toolL1, actual.toolL1) << "toolL1";
    EXPECT_EQ(expected.toolN, actual.toolN) << "toolN";
    EXPECT_EQ(expected.UseG901, actual.UseG901) << "UseG901";
    EXPECT_EQ(expected.F, actual.F) << "F";
    EXPECT_EQ(expected.CX, actual.CX) << "CX";
    EXPECT_EQ(expected.CY, actual.CY) << "CY";
    EXPECT_EQ(expected.CZ, actual.CZ) << "CZ";
    EXPECT_EQ(expected.SA, actual.SA) << "SA";
    EXPECT_EQ(expected.N, actual.N) << "N";
    EXPECT_EQ(expected.D, actual.D) << "D";
    EXPECT_EQ(expected.G, actual.G) << "G";
    EXPECT_EQ(expected.L, actual.L) << "L";
    EXPECT_EQ(expected.P, actual.P) << "P";
    EXPECT_EQ(static_cast<int>(expected.CentreType), static_cast<int>(actual.CentreType))
        << "CentreType";
    EXPECT_EQ(expected.Header, actual.Header) << "Header";
    EXPECT_EQ(expected.Footer, actual.Footer) << "Footer";
    EXPECT_EQ(static_cast<int>(expected.ThreadFit), static_cast<int>(actual.ThreadFit))
        << "ThreadFit";
}

// ---------------------------------------------------------------------------------------
// Reading: (file text, separator, how the record differs from the defaults).

struct LoadCase {
    // The test name gtest shows; it must be unique among the cases and made only of letters,
    // digits and underscores.
    std::string name;
    std::string fileText;
    // The decimal separator the loader is told to expect. A point is read under either separator,
    // a comma only under ','.
    char separator;
    // Applied to DefaultsWithoutFile to build the expected record. A lambda that does nothing
    // means the text must load as pure defaults.
    std::function<void(JobParameters&)> differences;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const LoadCase& c) {
    return out << c.name;
}

// 3000 characters, past the 2047-character limit: loading cuts it, while a store writes it whole.
const std::string kLongHeader(3000, 'h');

// The length rule, worked through: with toolL=12.5 and L=20, L is lowered to 12.5. When toolL is
// missing or unreadable, as with 15 mm, toolL keeps its default 12.5, and L=20 or L=14 is lowered
// to that.
const LoadCase kLoadCases[] = {
    {"shouldGiveDefaultsForEmptyFile", "", '.', [](JobParameters&) {}},
    {"shouldReadExampleFileAsDefaults", kExampleFile, '.', [](JobParameters&) {}},
    {"shouldReadEveryKey",
     "[ThreadMill]\ntoolD=8\ntoolD1=5.5\ntoolL=30\ntoolL1=2.25\ntoolN=7\nUse G90.1=0\n"
     "[ExternalThread]\nF=250\nCX=-10\nCY=20.5\nCZ=3\nSA=-90\nN=3\nD=16\nG=1\nL=25\nP=1.5\n"
     "CentreType=2\n[GCode]\nHeader=M3 S10000\nFooter=M30\n",
     '.',
     [](JobParameters& j) {
         // Every key is set to a value other than its default. CentreType=2 loads as P1C and Use
         // G90.1=0 as false, and L=25 stays because toolL=30 is longer.
         j.toolD = 8;
         j.toolD1 = 5.5;
         j.toolL = 30;
         j.toolL1 = 2.25;
         j.toolN = 7;
         j.UseG901 = false;
         j.F = 250;
         j.CX = -10;
         j.CY = 20.5;
         j.CZ = 3;
         j.SA = -90;
         j.N = 3;
         j.D = 16;
         j.G = 1;
         j.L = 25;
         j.P = 1.5;
         j.CentreType = ArcCentre::P1C;
         j.Header = "M3 S10000";
         j.Footer = "M30";
     }},
    {"shouldLimitLengthToToolLength", "[ThreadMill]\ntoolL=12.5\n[ExternalThread]\nL=20\n", '.',
     [](JobParameters& j) { j.L = 12.5; }},
    {"shouldLimitLengthToDefaultToolLengthWhenToolLengthMissing", "[ExternalThread]\nL=20\n", '.',
     [](JobParameters& j) { j.L = 12.5; }},
    {"shouldLimitLengthToDefaultToolLengthWhenToolLengthUnreadable",
     "[ThreadMill]\ntoolL=15 mm\n[ExternalThread]\nL=14\n", '.',
     [](JobParameters& j) { j.L = 12.5; }},
    {"shouldKeepLengthEqualToToolLength", "[ThreadMill]\ntoolL=8\n[ExternalThread]\nL=8\n", '.',
     [](JobParameters& j) {
         // L equal to toolL stays, so only a length above the tool's is lowered; the next case, 20
         // against 40, is left alone too.
         j.toolL = 8;
         j.L = 8;
     }},
    {"shouldKeepLengthBelowLongerTool", "[ThreadMill]\ntoolL=40\n[ExternalThread]\nL=20\n", '.',
     [](JobParameters& j) {
         j.toolL = 40;
         j.L = 20;
     }},
    {"shouldTakeDefaultForRealWithUnit", "[ThreadMill]\ntoolD=6.35mm\ntoolD1=3mm\n", '.',
     [](JobParameters&) {}},
    {"shouldTakeDefaultForRealWithUnitAfterBlank", "[ExternalThread]\nD=20 mm\n", '.',
     [](JobParameters&) {}},
    {"shouldReadRealWithBlanksAround", "[ExternalThread]\nD=  20  \n", '.',
     [](JobParameters& j) { j.D = 20; }},
    {"shouldReadRealWithTabsAround", "[ExternalThread]\nD=\t20\t\n", '.',
     [](JobParameters& j) { j.D = 20; }},
    {"shouldTakeDefaultForEmptyReal", "[ExternalThread]\nF=\nD=\n", '.', [](JobParameters&) {}},
    {"shouldTakeDefaultForRealBeyondDoubleRange", "[ExternalThread]\nD=1E400\nF=-1e400\n", '.',
     [](JobParameters&) {}},
    {"shouldReadTinyRealAsZero", "[ExternalThread]\nD=1E-400\n", '.',
     [](JobParameters& j) { j.D = 0; }},
    {"shouldReadExponentForm", "[ExternalThread]\nF=1.5E2\nCX=2e-1\n", '.',
     [](JobParameters& j) {
         // 1.5E2 is 150 and 2e-1 is 0.2. The cases around this one fix the edges of real values. A
         // unit after the number, even after a blank, or an empty value leaves the default. 1E400
         // and -1e400 overflow and leave D and F at their defaults, while 1E-400 underflows and
         // reads as 0 rather than being refused.
         j.F = 150;
         j.CX = 0.2;
     }},
    {"shouldNotReadIntegerWithDecimals", "[ExternalThread]\nN=2.0\n[ThreadMill]\ntoolN=5.0\n", '.',
     [](JobParameters&) {}},
    {"shouldReadHexadecimalIntegers", "[ExternalThread]\nN=0x3\n[ThreadMill]\ntoolN=$A\n", '.',
     [](JobParameters& j) {
         // 0x3 is 3 and $A is 10, while decimals (2.0) or a trailing letter (3x) leave the
         // default. Use G90.1 reads through the same rule: 0 and 0x0 give false, 2 and -1 give
         // true, and an unreadable word such as no keeps the default true.
         j.N = 3;
         j.toolN = 10;
     }},
    {"shouldReadDollarHexadecimalStarts", "[ExternalThread]\nN=$A\n", '.',
     [](JobParameters& j) { j.N = 10; }},
    {"shouldTakeDefaultForIntegerWithTrailingLetter", "[ExternalThread]\nN=3x\n", '.',
     [](JobParameters&) {}},
    {"shouldReadIntegerWithBlanksAround", "[ExternalThread]\nN= 4 \n", '.',
     [](JobParameters& j) { j.N = 4; }},
    {"shouldReadNegativeStarts", "[ExternalThread]\nN=-2\n", '.',
     [](JobParameters& j) { j.N = -2; }},
    {"shouldReadUseG901ZeroAsFalse", "[ThreadMill]\nUse G90.1=0\n", '.',
     [](JobParameters& j) { j.UseG901 = false; }},
    {"shouldReadUseG901WordAsTrue", "[ThreadMill]\nUse G90.1=no\n", '.', [](JobParameters&) {}},
    {"shouldReadUseG901TwoAsTrue", "[ThreadMill]\nUse G90.1=2\n", '.', [](JobParameters&) {}},
    {"shouldReadUseG901MinusOneAsTrue", "[ThreadMill]\nUse G90.1=-1\n", '.', [](JobParameters&) {}},
    {"shouldReadUseG901HexZeroAsFalse", "[ThreadMill]\nUse G90.1=0x0\n", '.',
     [](JobParameters& j) { j.UseG901 = false; }},
    {"shouldKeepLowEightBitsOfCentreType", "[ExternalThread]\nCentreType=260\n", '.',
     [](JobParameters& j) { j.CentreType = ArcCentre::P2C; }},
    {"shouldKeepNegativeCentreType", "[ExternalThread]\nCentreType=-1\n", '.',
     [](JobParameters& j) { j.CentreType = static_cast<ArcCentre>(-1); }},
    {"shouldReadCentreType255AsMinusOne", "[ExternalThread]\nCentreType=255\n", '.',
     [](JobParameters& j) { j.CentreType = static_cast<ArcCentre>(-1); }},
    {"shouldKeepOutOfRangeCentreType", "[ExternalThread]\nCentreType=5\n", '.',
     [](JobParameters& j) { j.CentreType = static_cast<ArcCentre>(5); }},
    {"shouldTakeDefaultForUnreadableCentreType", "[ExternalThread]\nCentreType=two\n", '.',
     [](JobParameters&) {}},
    {"shouldReadPresentEmptyFooterAsEmpty", "[GCode]\nFooter=\n", '.',
     [](JobParameters& j) { j.Footer = ""; }},
    {"shouldKeepBlanksOfTextValues", "[GCode]\nHeader=  M3 S100  \nFooter= M30\n", '.',
     [](JobParameters& j) {
         // Text values keep their blanks on both sides, whereas numbers are read with blanks and
         // tabs around them. A Footer line that is present but empty gives the empty text, not the
         // default M2.
         j.Header = "  M3 S100  ";
         j.Footer = " M30";
     }},
    {"shouldCutLongHeaderTo2047Characters", "[GCode]\nHeader=" + kLongHeader + "\n", '.',
     [](JobParameters& j) { j.Header = std::string(2047, 'h'); }},
    {"shouldKeepEverythingAfterFirstEquals", "[GCode]\nHeader=G65 P=1 Q==2\n", '.',
     [](JobParameters& j) { j.Header = "G65 P=1 Q==2"; }},
    {"shouldKeepEightBitTextUnchanged", "[GCode]\nHeader=(Gew\xE4nde \xC3\xBC)\n", '.',
     [](JobParameters& j) { j.Header = "(Gew\xE4nde \xC3\xBC)"; }},
    {"shouldNotReadCommaRealUnderPoint",
     "[ThreadMill]\ntoolL=14,5\ntoolD1=4\n[ExternalThread]\nD=20,5\n", '.', [](JobParameters&) {}},
    {"shouldReadCommaRealUnderComma",
     "[ThreadMill]\ntoolL=14,5\ntoolD1=4\n[ExternalThread]\nD=20,5\n", ',',
     [](JobParameters& j) {
         // Under ',' the values 14,5 and 20,5 read as 14.5 and 20.5, and toolD1=4 equals its
         // default. Under '.', in the case before, the same text leaves toolL and D at their
         // defaults.
         j.toolL = 14.5;
         j.D = 20.5;
     }},
    {"shouldReadPointRealUnderComma", "[ExternalThread]\nD=20.5\nP=2\n", ',',
     [](JobParameters& j) {
         // A point is read under ',' as well, so a file stored where points are used still loads
         // its values.
         j.D = 20.5;
         j.P = 2;
     }},
    {"shouldReadPointFileOfAnotherMachineUnderComma", "[ExternalThread]\nF=250.5\nD=12.7\nP=1.5\n",
     ',',
     [](JobParameters& j) {
         j.F = 250.5;
         j.D = 12.7;
         j.P = 1.5;
     }},
    {"shouldReadMixedSeparatorsUnderComma", "[ThreadMill]\ntoolD=8,5\ntoolL=14.5\n", ',',
     [](JobParameters& j) {
         // Both separators may appear in one file, one per number. The next case shows that a
         // number holding both, such as 1.200,5, is refused.
         j.toolD = 8.5;
         j.toolL = 14.5;
     }},
    {"shouldNotReadThousandsOrTwoSeparatorsUnderComma", "[ExternalThread]\nD=1.200,5\n", ',',
     [](JobParameters&) {}},
    {"shouldMatchNamesWithoutRegardToCase", "[threadmill]\nTOOLD=7\nuse g90.1=0\n", '.',
     [](JobParameters& j) {
         j.toolD = 7;
         j.UseG901 = false;
     }},
    {"shouldMatchNamesWithBlanksAround", "  [ ThreadMill ]  \n  toolD  = 7\n\tUse G90.1\t=0\n", '.',
     [](JobParameters& j) {
         // Blanks and tabs around the line, inside the brackets and before '=' are ignored, as is
         // case just above. The blank inside Use G90.1 belongs to the name, so UseG90.1 in the
         // next case does not match.
         j.toolD = 7;
         j.UseG901 = false;
     }},
    {"shouldNotMatchKeyWithoutItsInnerBlank", "[ThreadMill]\nUseG90.1=0\n", '.',
     [](JobParameters&) {}},
    {"shouldNotReadKeyOfAnotherSection", "[ExternalThread]\ntoolD=7\n[GCode]\nD=20\n", '.',
     [](JobParameters&) {}},
    {"shouldNotReadKeyBeforeAnySection", "D=20\nFooter=M30\n[ExternalThread]\n", '.',
     [](JobParameters&) {}},
    {"shouldNotReadKeyUnderUnknownSection", "[ExternalThread]\n[Other]\nD=20\n", '.',
     [](JobParameters&) {}},
    {"shouldTakeFirstOfDuplicatedKeys", "[ExternalThread]\nD=14\nD=16\n", '.',
     [](JobParameters& j) { j.D = 14; }},
    {"shouldReadKeysOfDuplicatedSections",
     "[ExternalThread]\nD=14\n[GCode]\n[ExternalThread]\nD=16\nP=2\n", '.',
     [](JobParameters& j) {
         // Within one block the first D wins over a later one. A repeated [ExternalThread] block
         // is still searched: D comes from the first block as 14, and P=2 from the second.
         j.D = 14;
         j.P = 2;
     }},
    {"shouldIgnoreCommentLines", "[ExternalThread]\n;D=14\n#P=2\n  ; N=3\n", '.',
     [](JobParameters&) {}},
    {"shouldReadCrLfLines", "[ExternalThread]\r\nD=14\r\nP=2\r\n[GCode]\r\nFooter=M30\r\n", '.',
     [](JobParameters& j) {
         // CR LF ends a line like LF, and the CR does not stay in the value, so Footer is M30. The
         // case before shows that lines starting with ';' or '#', even after blanks, are skipped.
         j.D = 14;
         j.P = 2;
         j.Footer = "M30";
     }},
    {"shouldReadLoneCrLines", "[ExternalThread]\rD=14\rP=2\r[GCode]\rFooter=M30\r", '.',
     [](JobParameters& j) {
         // A lone CR ends a line too. The next cases read a last line with no end, skip a leading
         // byte order mark, and take the unclosed [GCode as an ordinary line, so D=14 still
         // belongs to [ExternalThread].
         j.D = 14;
         j.P = 2;
         j.Footer = "M30";
     }},
    {"shouldReadLastLineWithoutLineEnd", "[GCode]\nFooter=M30", '.',
     [](JobParameters& j) { j.Footer = "M30"; }},
    {"shouldSkipByteOrderMark", "\xEF\xBB\xBF[ThreadMill]\ntoolD=7\n", '.',
     [](JobParameters& j) { j.toolD = 7; }},
    {"shouldNotTakeUnclosedBracketAsSection", "[ExternalThread]\n[GCode\nD=14\n", '.',
     [](JobParameters& j) { j.D = 14; }},
    {"shouldBlankUnicodeLineSeparatorsInText",
     "[GCode]\nHeader=G0\xC2\x85M3 S1000\xE2\x80\xA8M8\nFooter=M5\xE2\x80\xA9M30 \xE2\x80\xA6\n",
     '.',
     [](JobParameters& j) {
         // Each line-separator sequence inside a text value becomes one blank, like the line
         // breaks a store turns into blanks, while other multi-byte characters pass through
         // unchanged.
         j.Header = "G0 M3 S1000 M8";
         j.Footer = "M5 M30 \xE2\x80\xA6"; // an ellipsis is no line separator
     }},
    {"shouldKeepNulBytesInText", "[GCode]\nHeader=a\0b\n"s, '.',
     [](JobParameters& j) { j.Header = "a\0b"s; }},
    {"shouldSurviveLinesOfBinaryGarbage",
     "\x01\xFF\x80[\x00]\n=\n==\n[]\n[ExternalThread]\n\xFE=\x01\nD=14\n\x00\x00\n"s, '.',
     [](JobParameters& j) { j.D = 14; }},
};

class LoadSettingsTextTest : public testing::TestWithParam<LoadCase> {};

// The last two cases use the s suffix so the NUL bytes stay inside the std::string; a plain
// literal would end at the first NUL. The binary lines must be passed over without stopping the
// read, so D=14 after them still loads.
TEST_P(LoadSettingsTextTest, readsRecord) {
    const LoadCase& c = GetParam();
    JobParameters expected = DefaultsWithoutFile();
    c.differences(expected);
    JobParameters actual;
    LoadSettingsText(c.fileText, actual, c.separator);
    ExpectSameRecord(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadSettingsTextTest, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                             return info.param.name;
                         });

struct ThreadTypeCase {
    const char* name;
    std::string fileText;
    ThreadKind expected;
};

class LoadThreadTypeTest : public testing::TestWithParam<ThreadTypeCase> {};

// The record starts with ThreadType 5, a value no case expects, so every case proves the loader
// wrote the field. Missing, unreadable or misplaced keys fall back to External, and 257 keeps its
// low byte 1, Internal.
TEST_P(LoadThreadTypeTest, readsThreadType) {
    JobParameters job;
    job.ThreadType = static_cast<ThreadKind>(5);
    LoadSettingsText(GetParam().fileText, job, '.');
    EXPECT_EQ(GetParam().expected, job.ThreadType);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadThreadTypeTest,
    testing::Values(ThreadTypeCase{"missingSectionIsExternal", kExampleFile, ThreadKind::External},
                    ThreadTypeCase{"internal", "[Machining]\nThreadType=1\n", ThreadKind::Internal},
                    ThreadTypeCase{"blanksAroundValue", "[machining]\n ThreadType = 1 \n",
                                   ThreadKind::Internal},
                    ThreadTypeCase{"unreadableIsExternal", "[Machining]\nThreadType=nut\n",
                                   ThreadKind::External},
                    ThreadTypeCase{"lowEightBitsCount", "[Machining]\nThreadType=257\n",
                                   ThreadKind::Internal},
                    ThreadTypeCase{"otherSectionDoesNotCount", "[ExternalThread]\nThreadType=1\n",
                                   ThreadKind::External}),
    [](const testing::TestParamInfo<ThreadTypeCase>& info) { return info.param.name; });

struct ControllerCase {
    const char* name;
    std::string fileText;
    ControllerPreset expected;
};

class LoadControllerTest : public testing::TestWithParam<ControllerCase> {};

// Controller starts at 5 so each case proves it was written. Missing or unreadable values give
// AsSet, 260 keeps its low byte 4 (Mach), and 9 is kept as it is. The appended CentreType=4 line
// checks that no preset rewrites the notation read from the file.
TEST_P(LoadControllerTest, readsControllerPresetWithoutTouchingTheNotation) {
    JobParameters job;
    job.Controller = static_cast<ControllerPreset>(5);
    LoadSettingsText(GetParam().fileText + "[ExternalThread]\nCentreType=4\n", job, '.');
    EXPECT_EQ(GetParam().expected, job.Controller);
    // The file's notation stands as it is: the checks say what the controller makes of it.
    EXPECT_EQ(ArcCentre::P2C, job.CentreType);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadControllerTest,
    testing::Values(ControllerCase{"missingIsAsSet", "", ControllerPreset::AsSet},
                    ControllerCase{"grbl", "[Machining]\nController=2\n", ControllerPreset::Grbl},
                    ControllerCase{"unreadableIsAsSet", "[Machining]\nController=grbl\n",
                                   ControllerPreset::AsSet},
                    ControllerCase{"lowEightBitsCount", "[Machining]\nController=260\n",
                                   ControllerPreset::Mach},
                    ControllerCase{"outOfRangeIsKept", "[Machining]\nController=9\n",
                                   static_cast<ControllerPreset>(9)}),
    [](const testing::TestParamInfo<ControllerCase>& info) { return info.param.name; });

// ThreadFit starts at FreeFit rather than its constructed value, so the loader must leave it
// exactly as the caller set it.
TEST(LoadSettingsTextTest, leavesThreadFitAlone) {
    JobParameters job;
    job.ThreadFit = Fit::FreeFit;
    LoadSettingsText(kExampleFile, job, '.');
    EXPECT_EQ(Fit::FreeFit, job.ThreadFit);
}

// ---------------------------------------------------------------------------------------
// Writing: (file text, record change, expected file text).

struct StoreCase {
    std::string name;
    // The existing file's text; empty stands for no file at all.
    std::string fileText;
    char separator;
    // Applied to DefaultsWithoutFile; the store writes this record, not the values found in
    // fileText.
    std::function<void(JobParameters&)> change;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const StoreCase& c) {
    return out << c.name;
}

// The example file with some of its lines replaced: {old line, new line(s)}.
std::string
ExampleWith(std::initializer_list<std::pair<std::string_view, std::string_view>> lines) {
    // Finds each old line with a newline on both sides, so D=12 matches a whole line and never the
    // tail of a longer one. It then overwrites line.size() bytes from just after the leading
    // newline, keeping the trailing one; for {D=12, D=16.5} the four bytes from at+1 are replaced.
    // The first line has no newline before it and cannot be matched. Pairs apply in order, and a
    // missing line adds a failure and is skipped.
    std::string text = kExampleFile;
    for (const auto& [line, replacement] : lines) {
        const std::size_t at = text.find("\n" + std::string(line) + "\n");
        if (at == std::string::npos) {
            ADD_FAILURE() << "the example file has no line " << line;
            continue;
        }
        text.replace(at + 1, line.size(), replacement);
    }
    return text;
}

// A file as a person might edit it: comments, blank lines, an unknown section and key, and a line
// without '='. All of these must survive a store, and the expected text shows where missing keys
// go.
const std::string kHandEditedFile = "; Spirocut settings\n"
                                    "\n"
                                    "[Machine]\n"
                                    "Name=Mill 2\n"
                                    "\n"
                                    "[ThreadMill]\n"
                                    "toolD=8\n"
                                    "Comment=keep me\n"
                                    "\n"
                                    "; the thread\n"
                                    "[ExternalThread]\n"
                                    "D=16\n"
                                    "something without equals\n";

// The cases fix where keys go. A missing key goes after the last line with '=' in its section, or
// right after the header when there is none. A key found in a later block of a repeated section is
// updated where it stands, and missing sections are appended at the end. An existing key keeps its
// spelling and the blanks before '=', as TOOLD = 7 becomes TOOLD =6.35. Line ends come out as LF,
// a last line gets one, and a leading byte order mark stays.
const StoreCase kStoreCases[] = {
    {"shouldWriteExampleFileWhenNoFileExisted", "", '.', [](JobParameters&) {}, kExampleFile},
    {"shouldLeaveExampleFileUnchanged", kExampleFile, '.', [](JobParameters&) {}, kExampleFile},
    {"shouldChangeValueInItsLine", kExampleFile, '.', [](JobParameters& j) { j.D = 16.5; },
     ExampleWith({{"D=12", "D=16.5"}})},
    {"shouldWriteRealsInGeneralForm", kExampleFile, '.',
     [](JobParameters& j) {
         // Reals are written with up to 15 significant digits, so 2/3 becomes 0.666666666666667.
         // 0.00001 and -2.5E20 come out in exponent form as 1E-5 and -2.5E20, with a capital E and
         // no padded exponent.
         j.toolD = 2.0 / 3.0;
         j.CX = 0.00001;
         j.CY = -2.5E20;
     },
     ExampleWith(
         {{"toolD=6.35", "toolD=0.666666666666667"}, {"CX=0", "CX=1E-5"}, {"CY=0", "CY=-2.5E20"}})},
    {"shouldWriteRealsWithCommaSeparator", "", ',',
     [](JobParameters& j) {
         // Starting from no file, every real with a fraction gets a comma, including the untouched
         // defaults toolL=12.5 and toolL1=1.5. Whole numbers such as toolD1=4 have no separator to
         // change.
         j.toolD = 6.35;
         j.P = 1.75;
     },
     ExampleWith({{"toolD=6.35", "toolD=6,35"},
                  {"toolL=12.5", "toolL=12,5"},
                  {"toolL1=1.5", "toolL1=1,5"},
                  {"P=1", "P=1,75"}})},
    {"shouldWriteUseG901OffAsZero", kExampleFile, '.', [](JobParameters& j) { j.UseG901 = false; },
     ExampleWith({{"Use G90.1=1", "Use G90.1=0"}})},
    {"shouldWriteNegativeCentreTypeAsSigned", kExampleFile, '.',
     [](JobParameters& j) { j.CentreType = static_cast<ArcCentre>(-1); },
     ExampleWith({{"CentreType=0", "CentreType=-1"}})},
    {"shouldWriteCentreType", kExampleFile, '.',
     [](JobParameters& j) { j.CentreType = ArcCentre::P2C; },
     ExampleWith({{"CentreType=0", "CentreType=4"}})},
    {"shouldWriteIntegers", kExampleFile, '.',
     [](JobParameters& j) {
         // The lowest int is spelled -2147483647 - 1 because the literal 2147483648 does not fit
         // in int. The file must hold it signed and in full.
         j.N = -2147483647 - 1;
         j.toolN = 12;
     },
     ExampleWith({{"N=1", "N=-2147483648"}, {"toolN=0", "toolN=12"}})},
    {"shouldWriteEmptyFooterAsEmptyValue", kExampleFile, '.',
     [](JobParameters& j) { j.Footer = ""; }, ExampleWith({{"Footer=M2", "Footer="}})},
    {"shouldWriteTextUnchanged", kExampleFile, '.',
     [](JobParameters& j) { j.Header = "  M3 S10000 ; =x \xE4 "; },
     ExampleWith({{"Header=", "Header=  M3 S10000 ; =x \xE4 "}})},
    {"shouldWriteLongTextWhole", kExampleFile, '.',
     [](JobParameters& j) { j.Header = kLongHeader; },
     ExampleWith({{"Header=", "Header=" + kLongHeader}})},
    {"shouldWriteLineBreaksOfTextAsBlanks", kExampleFile, '.',
     [](JobParameters& j) { j.Header = "M3\nG4 P2\r\n[ThreadMill]\rtoolD=99"; },
     ExampleWith({{"Header=", "Header=M3 G4 P2  [ThreadMill] toolD=99"}})},
    {"shouldKeepForeignLinesAndAddMissingKeysAfterLastKeyOfSection", kHandEditedFile, '.',
     [](JobParameters&) {},
     "; Spirocut settings\n"
     "\n"
     "[Machine]\n"
     "Name=Mill 2\n"
     "\n"
     "[ThreadMill]\n"
     "toolD=6.35\n"
     "Comment=keep me\n"
     "toolD1=4\n"
     "toolL=12.5\n"
     "toolL1=1.5\n"
     "toolN=0\n"
     "Use G90.1=1\n"
     "\n"
     "; the thread\n"
     "[ExternalThread]\n"
     "D=12\n"
     "F=100\n"
     "CX=0\n"
     "CY=0\n"
     "CZ=0\n"
     "SA=0\n"
     "N=1\n"
     "G=2\n"
     "L=10\n"
     "P=1\n"
     "CentreType=0\n"
     "something without equals\n"
     "[GCode]\n"
     "Header=\n"
     "Footer=M2\n"},
    {"shouldAddKeysRightAfterHeaderOfSectionWithoutKeys", "[GCode]\n; nothing yet\n", '.',
     [](JobParameters&) {},
     "[GCode]\n"
     "Header=\n"
     "Footer=M2\n"
     "; nothing yet\n" +
         kExampleFile.substr(0, kExampleFile.find("[GCode]"))},
    {"shouldKeepSpellingAndBlanksOfExistingKeys",
     "[threadmill]\n  TOOLD = 7\n[ExternalThread]\nuse g90.1=0\n[ThreadMill]\n", '.',
     [](JobParameters&) {},
     "[threadmill]\n"
     "  TOOLD =6.35\n"
     "toolD1=4\n"
     "toolL=12.5\n"
     "toolL1=1.5\n"
     "toolN=0\n"
     "Use G90.1=1\n"
     "[ExternalThread]\n"
     "use g90.1=0\n"
     "F=100\n"
     "CX=0\n"
     "CY=0\n"
     "CZ=0\n"
     "SA=0\n"
     "N=1\n"
     "D=12\n"
     "G=2\n"
     "L=10\n"
     "P=1\n"
     "CentreType=0\n"
     "[ThreadMill]\n"
     "[GCode]\n"
     "Header=\n"
     "Footer=M2\n"},
    {"shouldUpdateFirstOfDuplicatedKeysOnly", ExampleWith({{"D=12", "D=14\nD=16"}}), '.',
     [](JobParameters&) {}, ExampleWith({{"D=12", "D=12\nD=16"}})},
    {"shouldUpdateKeyFoundInRepeatedSection",
     "[ExternalThread]\nF=100\n[GCode]\nFooter=M30\n[ExternalThread]\nD=20\n", '.',
     [](JobParameters&) {},
     "[ExternalThread]\n"
     "F=100\n"
     "CX=0\n"
     "CY=0\n"
     "CZ=0\n"
     "SA=0\n"
     "N=1\n"
     "G=2\n"
     "L=10\n"
     "P=1\n"
     "CentreType=0\n"
     "[GCode]\n"
     "Footer=M2\n"
     "Header=\n"
     "[ExternalThread]\n"
     "D=12\n"
     "[ThreadMill]\n"
     "toolD=6.35\n"
     "toolD1=4\n"
     "toolL=12.5\n"
     "toolL1=1.5\n"
     "toolN=0\n"
     "Use G90.1=1\n"},
    {"shouldWriteLfForCrLfLines", "[Machine]\r\nName=A\r\n\r\n", '.', [](JobParameters&) {},
     "[Machine]\nName=A\n\n" + kExampleFile},
    {"shouldWriteLfForLoneCrLines", "[Machine]\rName=A\r", '.', [](JobParameters&) {},
     "[Machine]\nName=A\n" + kExampleFile},
    {"shouldEndLastLineWithoutLineEnd", "[Machine]\nName=A", '.', [](JobParameters&) {},
     "[Machine]\nName=A\n" + kExampleFile},
    {"shouldKeepByteOrderMark", "\xEF\xBB\xBF[GCode]\nFooter=M30\n", '.', [](JobParameters&) {},
     "\xEF\xBB\xBF[GCode]\nFooter=M2\nHeader=\n" +
         kExampleFile.substr(0, kExampleFile.find("[GCode]"))},
    {"shouldKeepGarbageLines", "\x01\xFF garbage\n\0\0\n[]\n=\n"s, '.', [](JobParameters&) {},
     "\x01\xFF garbage\n\0\0\n[]\n=\n"s + kExampleFile},
    {"shouldNotTakeCommentedKeyForKey", "[GCode]\n;Footer=M30\n", '.', [](JobParameters&) {},
     "[GCode]\nHeader=\nFooter=M2\n;Footer=M30\n" +
         kExampleFile.substr(0, kExampleFile.find("[GCode]"))},
    // The thread type's section is added only for an internal thread, and kept once there.
    {"shouldAddMachiningSectionForInternalThread", "", '.',
     [](JobParameters& j) { j.ThreadType = ThreadKind::Internal; },
     kExampleFile + "[Machining]\nThreadType=1\n"},
    {"shouldKeepMachiningSectionBackAtExternal", "[Machining]\nThreadType=1\n", '.',
     [](JobParameters&) {}, "[Machining]\nThreadType=0\n" + kExampleFile},
    {"shouldLeaveExampleFileWithoutMachiningAlone", kExampleFile, '.', [](JobParameters&) {},
     kExampleFile},
    // The cutting options join the section only once they leave their defaults, and stay.
    {"shouldAddOnlyTheChangedCuttingOption", "", '.',
     [](JobParameters& j) { j.Hand = ThreadHand::Left; },
     kExampleFile + "[Machining]\nThreadType=0\nHand=1\n"},
    {"shouldAddCuttingOptionsBesideTheThreadType", "", '.',
     [](JobParameters& j) {
         // With an internal thread and two changed options, the [Machining] section is appended
         // after the example file: ThreadType first, then only the options that left their
         // defaults. The neighbouring cases show that a section once present stays, writing
         // ThreadType=0 or a default option back instead of dropping it.
         j.ThreadType = ThreadKind::Internal;
         j.RadialPasses = 3;
         j.FitTarget = 12.5;
     },
     kExampleFile + "[Machining]\nThreadType=1\nRadialPasses=3\nFitTarget=12.5\n"},
    {"shouldKeepACuttingOptionBackAtItsDefault", "[Machining]\nSpringPass=1\n", '.',
     [](JobParameters& j) { j.SpringPass = false; },
     "[Machining]\nSpringPass=0\nThreadType=0\n" + kExampleFile},
    // The controller preset joins the section only once it is chosen, and stays then.
    {"shouldAddControllerToMachiningSection", "", '.',
     [](JobParameters& j) { j.Controller = ControllerPreset::Grbl; },
     kExampleFile + "[Machining]\nThreadType=0\nController=2\n"},
    {"shouldAddControllerAfterThreadType", "[Machining]\nThreadType=1\n", '.',
     [](JobParameters& j) {
         // The section already exists, so Controller=4 (Mach) is added after its ThreadType line.
         j.ThreadType = ThreadKind::Internal;
         j.Controller = ControllerPreset::Mach;
     },
     "[Machining]\nThreadType=1\nController=4\n" + kExampleFile},
    {"shouldKeepControllerBackAtAsSet", "[Machining]\nController=3\n", '.', [](JobParameters&) {},
     "[Machining]\nController=0\nThreadType=0\n" + kExampleFile},
};

class StoreSettingsTextTest : public testing::TestWithParam<StoreCase> {};

// Reports the first line that differs, then the whole texts.
void ExpectSameLines(const std::string& expected, const std::string& actual) {
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
        if (expected[i] == '\n') {
            ++line;
        }
        ++i;
    }
    EXPECT_EQ(expected, actual) << "first difference in line " << line;
}

// The store gets DefaultsWithoutFile plus the case's change, not a record loaded from fileText.
// Old values in the file are therefore overwritten, as D=14 becomes 12 in the duplicated-key case.
TEST_P(StoreSettingsTextTest, writesExpectedText) {
    const StoreCase& c = GetParam();
    JobParameters job = DefaultsWithoutFile();
    c.change(job);
    ExpectSameLines(c.expected, StoreSettingsText(c.fileText, job, c.separator));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreSettingsTextTest, testing::ValuesIn(kStoreCases),
                         [](const testing::TestParamInfo<StoreCase>& info) {
                             return info.param.name;
                         });

// ---------------------------------------------------------------------------------------
// What is stored comes back, with either separator.

struct RoundTripCase {
    std::string name;
    char separator;
    std::function<void(JobParameters&)> change;
};

std::ostream& operator<<(std::ostream& out, const RoundTripCase& c) {
    return out << c.name;
}

const RoundTripCase kRoundTripCases[] = {
    {"defaults", '.', [](JobParameters&) {}},
    {"everyFieldChanged", '.',
     [](JobParameters& j) {
         // Changes every stored field to a value that tests the text form. N is at the int maximum
         // and CentreType at -128, CY and CZ take exponent form, Header holds '=', and the empty
         // Footer must not come back as M2. L=29.999 stays below toolL=30, so the length rule
         // leaves it alone.
         j.toolD = 8.125;
         j.toolD1 = 5;
         j.toolL = 30;
         j.toolL1 = 0.75;
         j.toolN = -3;
         j.UseG901 = false;
         j.F = 1234.5;
         j.CX = -100.25;
         j.CY = 1E-5;
         j.CZ = 1E20;
         j.SA = 359.5;
         j.N = 2147483647;
         j.D = 0.001;
         j.G = -2;
         j.L = 29.999;
         j.P = 0.5;
         j.CentreType = static_cast<ArcCentre>(-128);
         j.Header = "G54 (set-up) = x";
         j.Footer = "";
     }},
    {"everyFieldChangedUnderComma", ',',
     [](JobParameters& j) {
         j.toolD = 8.125;
         j.CX = -100.25;
         // 1.5E-7 is small enough for exponent form, so a separator and an exponent must both read
         // back under ','.
         j.CZ = 1.5E-7;
         j.P = 1.75;
         j.CentreType = ArcCentre::CP2;
     }},
    {"fifteenDigitValues", '.',
     [](JobParameters& j) {
         // Both values have exactly 15 significant digits, the most a store writes. Any decimal of
         // 15 significant digits survives the trip through a double, so both must come back exact.
         j.toolD = 0.123456789012345;
         j.CX = 123456789012345;
     }},
};

class SettingsRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(SettingsRoundTripTest, readsBackWhatWasStored) {
    const RoundTripCase& c = GetParam();
    JobParameters stored = DefaultsWithoutFile();
    c.change(stored);
    // Storing over an empty text gives the whole file, and loading it with the same separator must
    // restore every field. Storing the loaded record over that text must then leave it byte for
    // byte.
    const std::string text = StoreSettingsText("", stored, c.separator);
    JobParameters loaded;
    LoadSettingsText(text, loaded, c.separator);
    ExpectSameRecord(stored, loaded);
    EXPECT_EQ(text, StoreSettingsText(text, loaded, c.separator));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsRoundTripTest, testing::ValuesIn(kRoundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                             return info.param.name;
                         });

// ---------------------------------------------------------------------------------------
// Large and hostile texts load in time proportional to their size and keep their lines.

struct BulkCase {
    std::string name;
    // Builds the text only when the test runs, so the multi-megabyte inputs exist one at a time.
    std::function<std::string()> make;
};

std::ostream& operator<<(std::ostream& out, const BulkCase& c) {
    return out << c.name;
}

// A fixed seed gives the same bytes on every run, so a failure can be reproduced. The distribution
// draws int because uniform_int_distribution does not accept char types.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text(size, '\0');
    for (char& c : text) {
        c = static_cast<char>(byte(generator));
    }
    return text;
}

std::string Repeated(std::string_view piece, std::size_t count) {
    std::string text;
    // Reserves the final size up front: 400000 copies of D=16\n come to 2000000 bytes.
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        text.append(piece);
    }
    return text;
}

// Sizes and shapes under stress: single 10000000-byte lines, 400000 repeated keys, and 200000
// repeated 22-byte sections (4400000 bytes). There are also a million empty lines or lone CRs, and
// random bytes from fixed seeds.
const BulkCase kBulkCases[] = {
    {"tenMegabyteLineWithoutLineEnd", [] { return std::string(10'000'000, 'x'); }},
    {"tenMegabyteValue", [] { return "[GCode]\nHeader=" + std::string(10'000'000, 'v') + "\n"; }},
    {"tenMegabyteSectionName", [] { return "[" + std::string(10'000'000, 's') + "]\nD=1\n"; }},
    {"manyDuplicatedKeys", [] { return "[ExternalThread]\n" + Repeated("D=16\n", 400'000); }},
    {"manyDuplicatedSections", [] { return Repeated("[ExternalThread]\nD=16\n", 200'000); }},
    {"manyEmptyLines", [] { return Repeated("\r\n", 1'000'000); }},
    {"manyLoneCarriageReturns", [] { return Repeated("\r", 1'000'000); }},
    {"randomBytes", [] { return RandomBytes(4'000'000, 7); }},
    {"randomBytesWithSections", [] { return "[GCode]\n" + RandomBytes(1'000'000, 11); }},
};

// Lines end at LF, CR LF or a lone CR; a last line without an end counts too.
std::size_t CountLines(std::string_view text) {
    // A CR counts only when no LF follows it, so CR LF is one line. a\r\nb\rc gives one for the
    // LF, one for the lone CR and one for the unended c, three in all.
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++count;
        }
    }
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
        ++count;
    }
    return count;
}

class SettingsBulkTextTest : public testing::TestWithParam<BulkCase> {};

// Whatever the text, loading must keep L at most toolL. A store may add lines but never drop any,
// and a second store changes nothing. Reloading the stored text gives the same values, compared
// through fresh stores so only fields the store writes count.
TEST_P(SettingsBulkTextTest, loadsAndStoresWithoutLosingLines) {
    const std::string text = GetParam().make();
    JobParameters job;
    LoadSettingsText(text, job, '.');
    EXPECT_LE(job.L, job.toolL);
    const std::string stored = StoreSettingsText(text, job, '.');
    // The check is at least rather than equal because the store appends missing keys and sections.
    // CountLines reads CR LF as one line, so rewriting it as LF loses none.
    EXPECT_GE(CountLines(stored), CountLines(text)) << "no line is dropped";
    EXPECT_EQ(stored, StoreSettingsText(stored, job, '.')) << "a second store changes nothing";
    JobParameters reloaded;
    LoadSettingsText(stored, reloaded, '.');
    EXPECT_EQ(StoreSettingsText("", job, '.'), StoreSettingsText("", reloaded, '.'));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsBulkTextTest, testing::ValuesIn(kBulkCases),
                         [](const testing::TestParamInfo<BulkCase>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace spirocut
