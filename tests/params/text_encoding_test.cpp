// The settings file's encodings: the UTF-8 check, the Windows-1252 reading and the cut of a
// long text at a character boundary.

#include "params/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace spirocut {
namespace {

struct Utf8Row {
    const char* name;
    std::string bytes;
    bool valid;
};

class Utf8CheckTest : public ::testing::TestWithParam<Utf8Row> {};

TEST_P(Utf8CheckTest, shouldTellWellFormedUtf8) {
    EXPECT_EQ(GetParam().valid, IsValidUtf8(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8CheckTest,
    ::testing::Values(Utf8Row{"empty", "", true}, Utf8Row{"ascii", "G0 X1 (M12)", true},
                      Utf8Row{"twoByteCharacters", "\xC3\x98\xC3\xBC", true},
                      Utf8Row{"euroSign", "\xE2\x82\xAC", true},
                      Utf8Row{"fourByteCharacter", "\xF0\x9F\x94\xA9", true},
                      Utf8Row{"largestCodePoint", "\xF4\x8F\xBF\xBF", true},
                      Utf8Row{"windows1252Letters",
                              "(Gewinde \xD8"
                              "12 \xFC)",
                              false},
                      Utf8Row{"loneContinuation", "\x80", false},
                      Utf8Row{"cutSequence", "A\xC3", false},
                      Utf8Row{"overlongSlash", "\xC0\xAF", false},
                      Utf8Row{"overlongThreeBytes", "\xE0\x80\xAF", false},
                      Utf8Row{"surrogate", "\xED\xA0\x80", false},
                      Utf8Row{"aboveLargestCodePoint", "\xF4\x90\x80\x80", false},
                      Utf8Row{"leadF5", "\xF5\x80\x80\x80", false},
                      Utf8Row{"missingSecondContinuation",
                              "\xE2\x82"
                              "A",
                              false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Windows1252Row {
    const char* name;
    std::string bytes;
    std::string utf8;
};

class Windows1252Test : public ::testing::TestWithParam<Windows1252Row> {};

TEST_P(Windows1252Test, shouldGiveTheCharactersInUtf8) {
    EXPECT_EQ(GetParam().utf8, Windows1252ToUtf8(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Windows1252Test,
    ::testing::Values(Windows1252Row{"asciiUnchanged", "M3 S1000", "M3 S1000"},
                      Windows1252Row{"latinLetters",
                                     "(Gewinde \xD8"
                                     "12 \xFC)",
                                     "(Gewinde \xC3\x98"
                                     "12 \xC3\xBC)"},
                      Windows1252Row{"euroAndQuotes", "\x80\x93\x94\x99",
                                     "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D"
                                     "\xE2\x84\xA2"},
                      Windows1252Row{"lastOfTheTable", "\x9F", "\xC5\xB8"},
                      Windows1252Row{"undefinedBytesAsControls", "\x81\x8D\x8F\x90\x9D",
                                     "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
                      Windows1252Row{"noBreakSpaceAndY", "\xA0\xFF", "\xC2\xA0\xC3\xBF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsTextAsUtf8Test, shouldKeepValidUtf8AndReadOtherBytesAsWindows1252) {
    EXPECT_EQ("Header=\xC3\x98", SettingsTextAsUtf8("Header=\xC3\x98"));
    EXPECT_EQ("Header=\xC3\x83\xCB\x9C\xC3\xBC", SettingsTextAsUtf8("Header=\xC3\x98\xFC"));
}

// "P=1.5" and a line break, as each encoding writes it.
struct TextFileRow {
    const char* name;
    std::string bytes;
    std::optional<std::string> text; // empty: not a text file
};

class TextFileTest : public ::testing::TestWithParam<TextFileRow> {};

TEST_P(TextFileTest, shouldReadEveryTextEncodingAndRefuseBinaryBytes) {
    EXPECT_EQ(GetParam().text, TextFileAsUtf8(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextFileTest,
    ::testing::Values(TextFileRow{"plainUtf8", "P=1.5\r\n", "P=1.5\r\n"},
                      TextFileRow{"utf8WithMark", "\xEF\xBB\xBFP=1.5\r\n", "P=1.5\r\n"},
                      TextFileRow{"windows1252", "H=\xD8", "H=\xC3\x98"},
                      TextFileRow{"utf16LittleEndian",
                                  std::string("\xFF\xFEP\0=\0"
                                              "1\0.\0"
                                              "5\0\r\0\n\0",
                                              16),
                                  "P=1.5\r\n"},
                      TextFileRow{"utf16BigEndian",
                                  std::string("\xFE\xFF\0P\0=\0"
                                              "1\0.\0"
                                              "5",
                                              12),
                                  "P=1.5"},
                      TextFileRow{"utf16Letters", std::string("\xFF\xFE\xD8\0\xAC\x20", 6),
                                  "\xC3\x98\xE2\x82\xAC"},
                      TextFileRow{"utf16SurrogatePair", std::string("\xFF\xFE\x3D\xD8\x29\xDD", 6),
                                  "\xF0\x9F\x94\xA9"},
                      TextFileRow{"utf16LoneSurrogate",
                                  std::string("\xFF\xFE\x3D\xD8"
                                              "A\0",
                                              6),
                                  "\xEF\xBF\xBD"
                                  "A"},
                      TextFileRow{"utf16OddLength", std::string("\xFF\xFEP\0=", 5), std::nullopt},
                      TextFileRow{"utf16NulCharacter", std::string("\xFF\xFEP\0\0\0", 6),
                                  std::nullopt},
                      TextFileRow{"nulByte", std::string("P=1\0.5", 6), std::nullopt},
                      TextFileRow{"utf16WithoutMark",
                                  std::string("P\0=\0"
                                              "1\0",
                                              6),
                                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrefixRow {
    const char* name;
    std::string text;
    std::size_t characters;
    std::size_t bytes;
};

class Utf8PrefixTest : public ::testing::TestWithParam<PrefixRow> {};

TEST_P(Utf8PrefixTest, shouldCountWholeCharacters) {
    EXPECT_EQ(GetParam().bytes, Utf8PrefixBytes(GetParam().text, GetParam().characters));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8PrefixTest,
    ::testing::Values(PrefixRow{"asciiCut", "ABCDEF", 4, 4},
                      PrefixRow{"shorterThanCut", "AB", 4, 2},
                      PrefixRow{"twoByteCharactersCut", "A\xC3\x98\xC3\x98", 2, 3},
                      PrefixRow{"fourByteCharacterKeptWhole", "\xF0\x9F\x94\xA9Z", 1, 4},
                      PrefixRow{"noCharacters", "\xC3\x98", 0, 0},
                      PrefixRow{"strayLeadCountsOnce", "\xE4nde", 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
