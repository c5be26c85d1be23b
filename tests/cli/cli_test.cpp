// Drives the built spirocut-gcode and compares every byte it writes.

#include "tests/support/example_settings_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/first_start_program.h"
#include "tests/support/temp_folder.h"

#include "gcode/section_report.h"
#include "gcode/thread_plan.h"
#include "params/job_fields.h"
#include "params/job_parameters.h"
#include "params/number_text.h"
#include "params/settings_file.h"
#include "params/standard_registry.h"
#include "params/tool_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = SPIROCUT_GCODE_PROGRAM;
const fs::path kData = SPIROCUT_CLI_TEST_DATA;

using spirocut::testing_support::FirstStartProgramText;
using spirocut::testing_support::MakeTempFolder;
using spirocut::testing_support::ReadFile;
using spirocut::testing_support::RemoveTempFolder;
using spirocut::testing_support::WriteFile;

// An expected program from the data folder (one line per line), as the program writes it:
// CR LF after every line, the last included.
std::string ExpectedProgram(const std::string& name) {
    std::istringstream lines(ReadFile(kData / name));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        text += line + "\r\n";
    }
    return text;
}

struct Outcome {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs the program with the given arguments and LC_ALL; stdin is empty.
Outcome RunProgram(const std::vector<std::string>& arguments, const std::string& locale,
                   const fs::path& folder) {
    const fs::path outPath = folder / "stdout";
    const fs::path errPath = folder / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    std::vector<std::string> argumentTexts{kProgram.string()};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> environmentTexts;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        if (text.substr(0, 3) != "LC_" && text.substr(0, 5) != "LANG=" &&
            text.substr(0, 9) != "LANGUAGE=") {
            environmentTexts.emplace_back(text);
        }
    }
    environmentTexts.push_back("LC_ALL=" + locale);
    std::vector<char*> envp;
    for (std::string& text : environmentTexts) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    // The program starts with SIGXFSZ's default action (ending the program), as from a shell,
    // even where this test ignores the signal.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    Outcome outcome;
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, kProgram.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << kProgram;
        return outcome;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadFile(outPath);
    outcome.err = ReadFile(errPath);
    return outcome;
}

// Reports the first line that differs, then the whole texts.
void ExpectSameBytes(const std::string& expected, const std::string& actual, const char* what) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < expected.size() && i < actual.size() && expected[i] == actual[i];
         ++i) {
        line += expected[i] == '\n' ? 1 : 0;
    }
    EXPECT_EQ(expected, actual) << what << ": first difference in line " << line;
}

using spirocut::testing_support::kExampleFile;

// What a store writes under a decimal comma for the first start's values with pitch 1.25.
const std::string kCommaFile = "[ThreadMill]\ntoolD=6,35\ntoolD1=4\ntoolL=12,5\ntoolL1=1,5\n"
                               "toolN=0\nUse G90.1=1\n[ExternalThread]\nF=100\nCX=0\nCY=0\n"
                               "CZ=0\nSA=0\nN=1\nD=12\nG=2\nL=10\nP=1,25\nCentreType=0\n"
                               "[GCode]\nHeader=\nFooter=M2\n";

// Hand-edited, with Windows line ends.
const std::string kHeaderCp1File =
    "[ThreadMill]\r\ntoolD=6\r\ntoolL=12\r\ntoolL1=2\r\nUse G90.1=1\r\n[ExternalThread]\r\n"
    "F=100\r\nCX=10\r\nCY=20\r\nCZ=0\r\nSA=10\r\nN=1\r\nD=12\r\nG=1\r\nL=10\r\nP=1.5\r\n"
    "CentreType=1\r\n[GCode]\r\nHeader=M3 S10000\r\nFooter=M30\r\n";

const std::string kTwoStartsFile =
    "[ThreadMill]\ntoolD=8\ntoolL=12\ntoolL1=1.5\n[ExternalThread]\nCX=5\nCY=-5\nCZ=1\n"
    "SA=-335\nN=2\nD=16\nG=2\nL=10\nP=3\nCentreType=1\n[GCode]\nHeader=M3 S10000\nFooter=M30\n";

// The first start written with a decimal comma (its pitch 1).
std::string CommaFirstStartProgram() {
    std::string text = FirstStartProgramText();
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"6.35mm", "6,35mm"}}) {
        text.replace(text.find(from), from.size(), to);
    }
    return text;
}

struct CliCase {
    std::string name;
    std::optional<std::string> settings; // written to {dir}/Data.ini when given
    std::vector<std::string> arguments;  // "{dir}" stands for the test's folder
    std::string locale;                  // LC_ALL
    int exitStatus;
    std::string program; // the expected program (CR LF after every line); "" for none
    std::string error;   // expected standard error, "{dir}" as above
    std::optional<std::string> outputFile; // the program goes there instead of stdout
};

std::ostream& operator<<(std::ostream& out, const CliCase& c) {
    return out << c.name;
}

const CliCase kCliCases[] = {
    {"shouldWriteFirstStartProgramWithoutSettings",
     std::nullopt,
     {},
     "C",
     0,
     FirstStartProgramText(),
     "",
     std::nullopt},
    {"shouldWriteFirstStartProgramForExampleFile",
     kExampleFile,
     {"--settings", "{dir}/Data.ini"},
     "C",
     0,
     FirstStartProgramText(),
     "",
     std::nullopt},
    {"shouldWriteHeaderAndIncrementalArcs",
     kHeaderCp1File,
     {"--settings", "{dir}/Data.ini"},
     "C",
     0,
     ExpectedProgram("header_cp1.txt"),
     "",
     std::nullopt},
    {"shouldWriteTwoStartsWithChosenFit",
     kTwoStartsFile,
     {"--fit=2", "--settings={dir}/Data.ini"},
     "C",
     0,
     ExpectedProgram("two_starts_medium_fit.txt"),
     "",
     std::nullopt},
    {"shouldReadCommaFileWithSeparatorOption",
     kCommaFile,
     {"--decimal-separator", ",", "--settings", "{dir}/Data.ini"},
     "C",
     0,
     ExpectedProgram("first_start_comma.txt"),
     "",
     std::nullopt},
    {"shouldReadCommaFileWithUsersCommaLocale",
     kCommaFile,
     {"--settings", "{dir}/Data.ini"},
     "de_DE.UTF-8",
     0,
     ExpectedProgram("first_start_comma.txt"),
     "",
     std::nullopt},
    {"shouldTakeDefaultsForCommaValuesUnderPoint",
     kCommaFile,
     {"--settings", "{dir}/Data.ini"},
     "C",
     0,
     FirstStartProgramText(),
     "spirocut-gcode: warning: toolD=6,35 is not a number with the decimal separator '.'; "
     "6.35 is used\n"
     "spirocut-gcode: warning: toolL=12,5 is not a number with the decimal separator '.'; "
     "12.5 is used\n"
     "spirocut-gcode: warning: toolL1=1,5 is not a number with the decimal separator '.'; "
     "1.5 is used\n"
     "spirocut-gcode: warning: P=1,25 is not a number with the decimal separator '.'; 1 is used\n",
     std::nullopt},
    {"shouldLetSeparatorOptionOverrideUsersLocale",
     kExampleFile,
     {"--decimal-separator", ".", "--settings", "{dir}/Data.ini"},
     "de_DE.UTF-8",
     0,
     FirstStartProgramText(),
     "",
     std::nullopt},
    {"shouldWriteProgramToOutputFile",
     std::nullopt,
     {"--output", "{dir}/thread.nc"},
     "C",
     0,
     FirstStartProgramText(),
     "",
     "thread.nc"},
    {"shouldStopAtZeroStartsWithStatusOne",
     "[ExternalThread]\nN=0\n",
     {"--settings", "{dir}/Data.ini"},
     "C",
     1,
     ExpectedProgram("zero_starts_stopped.txt"),
     "spirocut-gcode: Floating point division by zero\n",
     std::nullopt},
    {"shouldKeepLinesBeforeStopInOutputFile",
     "[ExternalThread]\nN=0\n",
     {"--settings", "{dir}/Data.ini", "--output", "{dir}/thread.nc"},
     "C",
     1,
     ExpectedProgram("zero_starts_stopped.txt"),
     "spirocut-gcode: Floating point division by zero\n",
     "thread.nc"},
    {"shouldSetKeysOfAnyLetterCaseAfterTheFile",
     std::nullopt,
     {"--decimal-separator", ",", "--set", "TOOLD=6,35", "--set=p=1,25"},
     "C",
     0,
     ExpectedProgram("first_start_comma.txt"),
     "",
     std::nullopt},
    {"shouldLetSetOverrideTheFilesValue",
     kCommaFile,
     {"--decimal-separator", ",", "--settings", "{dir}/Data.ini", "--set", "P=1"},
     "C",
     0,
     CommaFirstStartProgram(),
     "",
     std::nullopt},
    {"shouldWarnOnASetValueThatIsNoNumber",
     std::nullopt,
     {"--set", "P=1,5"},
     "C",
     0,
     FirstStartProgramText(),
     "spirocut-gcode: warning: P=1,5 is not a number with the decimal separator '.'; 1 is used\n",
     std::nullopt},
    {"shouldWarnOnAStartCountThatIsNoWholeNumber",
     "[ExternalThread]\nN=two\n",
     {"--settings", "{dir}/Data.ini"},
     "C",
     0,
     FirstStartProgramText(),
     "spirocut-gcode: warning: N=two is not a whole number; 1 is used\n",
     std::nullopt},
    {"shouldRefuseAnUnreadableNumberWhenStrict",
     kCommaFile,
     {"--strict", "--settings", "{dir}/Data.ini", "--output", "{dir}/thread.nc"},
     "C",
     2,
     "",
     "spirocut-gcode: toolD=6,35 is not a number with the decimal separator '.'; 6.35 is used\n"
     "spirocut-gcode: toolL=12,5 is not a number with the decimal separator '.'; 12.5 is used\n"
     "spirocut-gcode: toolL1=1,5 is not a number with the decimal separator '.'; 1.5 is used\n"
     "spirocut-gcode: P=1,25 is not a number with the decimal separator '.'; 1 is used\n",
     std::nullopt},
    {"shouldRefuseAnUnreadableSetValueWhenStrict",
     std::nullopt,
     {"--set", "P=1,5", "--strict"},
     "C",
     2,
     "",
     "spirocut-gcode: P=1,5 is not a number with the decimal separator '.'; 1 is used\n",
     std::nullopt},
    {"shouldRunStrictlyWhenEveryNumberReads",
     kExampleFile,
     {"--strict", "--settings", "{dir}/Data.ini"},
     "C",
     0,
     FirstStartProgramText(),
     "",
     std::nullopt},
    {"shouldRefuseAnUnknownKey",
     std::nullopt,
     {"--set", "Q=1"},
     "C",
     2,
     "",
     "spirocut-gcode: unknown settings key 'Q' (see --help)\n",
     std::nullopt},
    {"shouldRefuseASetWithoutValue",
     std::nullopt,
     {"--set", "P"},
     "C",
     2,
     "",
     "spirocut-gcode: option --set takes KEY=VALUE, not 'P' (see --help)\n",
     std::nullopt},
    {"shouldReportFiredChecksWithStatusThree",
     std::nullopt,
     {"--check"},
     "C",
     3,
     FirstStartProgramText(),
     "check header-starts-spindle: The program starts no spindle: put e.g. 'T1 M6 S3000 M3' in "
     "the G Code Header.\n",
     std::nullopt},
    {"shouldReportEveryFiredCheckInItsOrder",
     std::nullopt,
     {"--check", "--set", "toolD1=5.5", "--output", "{dir}/thread.nc"},
     "C",
     3,
     FirstStartProgramText(),
     "check neck-clears-crest: The neck rubs the thread: the thread depth 0.7578 mm (pitch 1 mm, "
     "1 start) is not below the step from neck to tip (TD 6.35 mm - TD1 5.5 mm) / 2 = 0.4250 mm. "
     "Use a tool with a thinner neck or a finer pitch.\n"
     "check header-starts-spindle: The program starts no spindle: put e.g. 'T1 M6 S3000 M3' in "
     "the G Code Header.\n",
     "thread.nc"},
    {"shouldFinishQuietlyWhenNoCheckFires",
     std::nullopt,
     {"--check", "--set", "Header=T1 M6 S3000 M3"},
     "C",
     0,
     "(Header)\r\nT1 M6 S3000 M3\r\n" + FirstStartProgramText(),
     "",
     std::nullopt},
    {"shouldRefuseMissingSettingsFile",
     std::nullopt,
     {"--settings", "{dir}/Data.ini"},
     "C",
     2,
     "",
     "spirocut-gcode: cannot read the settings file {dir}/Data.ini: no such file\n",
     std::nullopt},
    {"shouldRefuseFolderAsSettingsFile",
     std::nullopt,
     {"--settings", "{dir}"},
     "C",
     2,
     "",
     "spirocut-gcode: cannot read the settings file {dir}: it is a folder\n",
     std::nullopt},
    {"shouldRefuseUnknownOption",
     std::nullopt,
     {"--frobnicate"},
     "C",
     2,
     "",
     "spirocut-gcode: unknown option '--frobnicate' (see --help)\n",
     std::nullopt},
    {"shouldRefuseStrayArgument",
     kExampleFile,
     {"{dir}/Data.ini"},
     "C",
     2,
     "",
     "spirocut-gcode: unexpected argument '{dir}/Data.ini' (see --help)\n",
     std::nullopt},
    {"shouldRefuseOptionWithoutValue",
     std::nullopt,
     {"--fit", "1", "--settings"},
     "C",
     2,
     "",
     "spirocut-gcode: option --settings needs a value (see --help)\n",
     std::nullopt},
    {"shouldRefuseFitOutsideRange",
     std::nullopt,
     {"--fit", "4"},
     "C",
     2,
     "",
     "spirocut-gcode: option --fit takes 0, 1, 2 or 3, not '4' (see --help)\n",
     std::nullopt},
    {"shouldRefuseSeparatorOfTwoCharacters",
     std::nullopt,
     {"--decimal-separator", ".,"},
     "C",
     2,
     "",
     "spirocut-gcode: option --decimal-separator takes one character that is not a digit, a "
     "sign, an exponent letter or a blank, not '.,' (see --help)\n",
     std::nullopt},
    {"shouldRefuseDigitAsSeparator",
     std::nullopt,
     {"--decimal-separator=5"},
     "C",
     2,
     "",
     "spirocut-gcode: option --decimal-separator takes one character that is not a digit, a "
     "sign, an exponent letter or a blank, not '5' (see --help)\n",
     std::nullopt},
    {"shouldRefuseUnwritableOutput",
     std::nullopt,
     {"--output", "{dir}/missing/thread.nc"},
     "C",
     2,
     "",
     "spirocut-gcode: Unable to write to {dir}/missing/thread.nc\n",
     std::nullopt},
};

std::string WithFolder(std::string text, const std::string& folder) {
    for (std::size_t at = text.find("{dir}"); at != std::string::npos;
         at = text.find("{dir}", at + folder.size())) {
        text.replace(at, 5, folder);
    }
    return text;
}

class CliTest : public spirocut::testing_support::TempFolderTest<testing::TestWithParam<CliCase>> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        fs::create_directory(folder_ / "run");
    }
};

TEST_P(CliTest, writesExpectedBytesAndStatus) {
    const CliCase& c = GetParam();
    const std::string folder = folder_.string();
    if (c.settings) {
        WriteFile(folder_ / "Data.ini", *c.settings);
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(WithFolder(argument, folder));
    }
    const Outcome outcome = RunProgram(arguments, c.locale, folder_ / "run");

    EXPECT_EQ(c.exitStatus, outcome.exitStatus);
    ExpectSameBytes(WithFolder(c.error, folder), outcome.err, "standard error");
    if (c.outputFile) {
        EXPECT_EQ("", outcome.out) << "standard output";
        ExpectSameBytes(c.program, ReadFile(folder_ / *c.outputFile), "output file");
    } else {
        ExpectSameBytes(c.program, outcome.out, "standard output");
    }
    if (c.settings) {
        EXPECT_EQ(*c.settings, ReadFile(folder_ / "Data.ini")) << "the settings file is only read";
    }
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "Data.ini" || name == "run" || (c.outputFile && name == *c.outputFile))
            << "left behind: " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliTest, testing::ValuesIn(kCliCases),
                         [](const testing::TestParamInfo<CliCase>& info) {
                             return info.param.name;
                         });

TEST(CliHelpTest, shouldPrintUsageAndSucceed) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram({"--fit", "2", "--help"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, outcome.exitStatus);
    // The usage is one line, so that the manual page made from it keeps the synopsis whole
    // and the description starts with the description.
    EXPECT_EQ(0u, outcome.out.find("Usage: spirocut-gcode [--settings FILE] [--fit 0|1|2|3] "
                                   "[--decimal-separator C] [--output FILE] "));
    EXPECT_NE(std::string::npos,
              outcome.out.find(" [--tools FILE] [--tool NAME] [--help] [--version]\n\nWrites "
                               "the G-code program for one thread,"));
    EXPECT_EQ(outcome.out.find("\n\n"), outcome.out.find('\n'));
    EXPECT_NE(std::string::npos, outcome.out.find("--output FILE"));
    EXPECT_EQ("", outcome.err);
}

// --version answers before any file is read, whatever else is given, with the project's
// version, as the window's --version does.
class CliVersionTest : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(CliVersionTest, shouldPrintTheProjectVersionAndSucceed) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram(GetParam(), "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, outcome.exitStatus);
    EXPECT_EQ("spirocut-gcode " SPIROCUT_PROJECT_VERSION "\n", outcome.out);
    EXPECT_EQ("", outcome.err);
}

INSTANTIATE_TEST_SUITE_P(Requests, CliVersionTest,
                         testing::Values(std::vector<std::string>{"--version"},
                                         std::vector<std::string>{"--fit", "2", "--version"},
                                         std::vector<std::string>{"--version", "--settings",
                                                                  "/nonexistent/Data.ini"}));

TEST(CliHelpTest, shouldListTheVersionOption) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram({"--help"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_NE(std::string::npos, outcome.out.find("\n  --version  "));
}

TEST(CliInternalThreadTest, shouldWriteTheInternalProgramOfTheSettingsFile) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    WriteFile(folder / "Data.ini", "[ExternalThread]\nP=1.75\n[Machining]\nThreadType=1\n");
    const Outcome outcome =
        RunProgram({"--settings", (folder / "Data.ini").string(), "--fit", "2"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, outcome.exitStatus) << outcome.err;
    EXPECT_EQ(0u, outcome.out.find("(Internal Thread, 1 Start)\r\n"));
    EXPECT_NE(std::string::npos, outcome.out.find("\r\n(Thread Fit Specified: Medium Fit - 6H)\r\n"
                                                  "(Bore diameter prior to threading: "
                                                  "10.106mm - 10.446mm)\r\n"));
    EXPECT_NE(std::string::npos, outcome.out.find("\r\nG3 X"));
    EXPECT_EQ(std::string::npos, outcome.out.find("\r\nG2 "));
}

// --as-cut prints the plan's section instead of the program: the M12 x 1.75 6H nut with an
// 8 mm cutter aimed into the middle of its zone, whose sweep takes more than a quarter of it.
TEST(CliAsCutTest, shouldReportThePlansSectionInsteadOfTheProgram) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const std::vector<std::string> arguments = {
        "--as-cut", "--fit", "2",       "--set", "ThreadType=1", "--set", "D=12",        "--set",
        "P=1.75",   "--set", "toolD=8", "--set", "toolD1=6",     "--set", "FitTarget=50"};
    const Outcome report = RunProgram(arguments, "C", folder);
    std::vector<std::string> checked = arguments;
    checked.push_back("--check");
    const Outcome judged = RunProgram(checked, "C", folder);
    RemoveTempFolder(folder);

    spirocut::JobParameters job = spirocut::StoredDefaults();
    job.ThreadType = spirocut::ThreadKind::Internal;
    job.D = 12.0;
    job.P = 1.75;
    job.toolD = 8.0;
    job.toolD1 = 6.0;
    job.FitTarget = 50.0;
    job.ThreadFit = spirocut::Fit::MediumFit;
    const spirocut::ThreadPlan plan = spirocut::PlanThread(job);
    const spirocut::PlannedSection& section = plan.section.Get();
    const auto mm = [](double value) { return spirocut::FormatFixed(value, 4, '.') + " mm"; };

    EXPECT_EQ(0, report.exitStatus) << report.err;
    EXPECT_EQ(0u,
              report.out.find("Pitch diameter planned " + mm(section.pitchDiameterPlanned) +
                              "\nPitch diameter as cut " + mm(section.pitchDiameterAsCut) + "\n"))
        << report.out;
    const spirocut::PitchDiameterValues& zone = plan.pitchDiameterZone.Get();
    EXPECT_NE(std::string::npos, report.out.find("\nPitch diameter limits " +
                                                 spirocut::FormatFixed(zone.maxMaterial, 4, '.') +
                                                 " - " + mm(zone.minMaterial) + "\n"));
    EXPECT_EQ(std::string::npos, report.out.find("(Internal Thread"));
    // The section: a heading and one line per radius, the sweep never narrower than the V.
    const std::size_t heading = report.out.find("radius,half-width planned,half-width as cut\n");
    ASSERT_NE(std::string::npos, heading);
    std::istringstream rows(report.out.substr(heading));
    std::string row;
    std::getline(rows, row);
    int count = 0;
    while (std::getline(rows, row)) {
        const std::size_t first = row.find(',');
        const std::size_t second = row.find(',', first + 1);
        ASSERT_NE(std::string::npos, second) << row;
        EXPECT_GE(
            spirocut::ParseReal(row.substr(second + 1), '.').value_or(-1.0),
            spirocut::ParseReal(row.substr(first + 1, second - first - 1), '.').value_or(0.0) -
                1e-5)
            << row;
        ++count;
    }
    EXPECT_EQ(spirocut::kSectionReportRows, count);
    // With --check the sweep's hint fires: status 3 and the report unchanged.
    EXPECT_EQ(3, judged.exitStatus);
    EXPECT_EQ(report.out, judged.out);
    EXPECT_NE(std::string::npos, judged.err.find("check sweep-within-tolerance: "));
}

// GRBL has no cutter compensation: the program leaves its words out, and the run says so on
// standard error, once, while it still succeeds. Under LinuxCNC nothing is said.
TEST(CliCompensationNoticeTest, shouldTellThatGrblGetsNoCompensationWords) {
    for (const char* controller : {"Controller=2", "Controller=1"}) {
        const bool grbl = std::string(controller) == "Controller=2";
        const fs::path folder = MakeTempFolder("spirocut-cli");
        ASSERT_FALSE(folder.empty());
        const Outcome outcome = RunProgram(
            {"--set", controller, "--set", "CutterComp=1", "--set", "toolN=4"}, "C", folder);
        RemoveTempFolder(folder);
        EXPECT_EQ(0, outcome.exitStatus) << outcome.err;
        EXPECT_EQ(grbl ? "spirocut-gcode: note: Cutter compensation left out: GRBL has no "
                         "G41/G42, so the program cuts the tool centre's path\n"
                       : "",
                  outcome.err);
        EXPECT_EQ(grbl, outcome.out.find("\r\nG41 D4\r\n") == std::string::npos);
    }
}

TEST(CliHelpTest, shouldListEverySettingsKeyWithSectionDefaultAndMeaning) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram({"--help"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, outcome.exitStatus);
    for (const spirocut::JobField& field : spirocut::JobFileFields()) {
        const std::string heading =
            "  [" + std::string(field.section) + "] " + std::string(field.key) + " (default ";
        const std::size_t at = outcome.out.find(heading);
        ASSERT_NE(std::string::npos, at) << field.key;
        EXPECT_FALSE(field.meaning.empty()) << field.key;
        EXPECT_NE(std::string::npos, outcome.out.find(std::string(field.meaning), at)) << field.key;
    }
    EXPECT_NE(std::string::npos, outcome.out.find("  [ExternalThread] L (default 10)\n"));
    EXPECT_NE(std::string::npos, outcome.out.find("  [GCode] Footer (default \"M2\")\n"));
    EXPECT_NE(std::string::npos, outcome.out.find("  [ThreadMill] toolD (default 6.35)\n"));
    EXPECT_NE(std::string::npos, outcome.out.find("  [Machining] ThreadType (default 0)\n"));
    EXPECT_NE(std::string::npos, outcome.out.find("1 an internal thread"));
}

struct NothingCutRow {
    const char* name;
    std::vector<std::string> arguments;
    const char* reason;
};

class CliNothingCutTest : public testing::TestWithParam<NothingCutRow> {};

// A program without a single arc is written whole, but the run fails and says why.
TEST_P(CliNothingCutTest, shouldWriteTheLinesAndEndWithStatusOne) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram(GetParam().arguments, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(1, outcome.exitStatus);
    EXPECT_EQ(std::string("spirocut-gcode: ") + GetParam().reason + "\n", outcome.err);
    EXPECT_EQ(std::string::npos, outcome.out.find("\nG2 "));
    EXPECT_EQ(outcome.out.size() - 14, outcome.out.rfind("(Footer)\r\nM2\r\n")) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CliNothingCutTest,
    testing::Values(
        NothingCutRow{"NegativeStarts",
                      {"--set", "N=-1"},
                      "nothing is cut: the number of starts N is -1; at least one start is needed"},
        NothingCutRow{
            "ManyNegativeStartsWithACheck",
            {"--set", "N=-3", "--set", "Header=M3"},
            "nothing is cut: the number of starts N is -3; at least one start is needed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliLengthBoundTest, shouldStopOverlongProgramWithStatusOne) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    WriteFile(folder / "Data.ini", "[ExternalThread]\nP=0.00001\n");
    const Outcome outcome = RunProgram({"--settings", (folder / "Data.ini").string()}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(1, outcome.exitStatus);
    EXPECT_EQ(0u, outcome.err.find("spirocut-gcode: "));
    EXPECT_EQ(1, std::count(outcome.err.begin(), outcome.err.end(), '\n')) << outcome.err;
    EXPECT_EQ(0u, outcome.out.find("(External Thread, 1 Start)\r\n"));
    EXPECT_LT(outcome.out.size(), 4096u) << "no path is written";
}

} // namespace

namespace {

// A disk that fills up part-way through --output: the old file stays whole and the failure
// is reported, even for a program small enough to sit in a write buffer.
TEST(CliOutputFailureTest, shouldKeepOldFileWhenDiskFillsUp) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const fs::path output = folder / "program.nc";
    WriteFile(output, "old program\r\n");
    Outcome outcome;
    {
        spirocut::testing_support::FileSizeLimit limit(1024); // the program is about 1.5 KB
        ASSERT_TRUE(limit.Active());
        outcome = RunProgram({"--output", output.string()}, "C", folder);
    }
    const std::string after = ReadFile(output);
    const auto entries = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    RemoveTempFolder(folder);
    EXPECT_EQ(2, outcome.exitStatus);
    EXPECT_EQ("spirocut-gcode: Unable to write to " + output.string() + "\n", outcome.err);
    EXPECT_EQ("", outcome.out);
    EXPECT_EQ("old program\r\n", after);
    EXPECT_EQ(3, entries) << "only the old program, stdout and stderr: no temporary file";
}

TEST(CliOutputFailureTest, shouldReportStandardOutputPastTheFileSizeLimit) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    Outcome outcome;
    {
        spirocut::testing_support::FileSizeLimit limit(1024); // the program is about 1.5 KB
        ASSERT_TRUE(limit.Active());
        outcome = RunProgram({}, "C", folder);
    }
    RemoveTempFolder(folder);
    EXPECT_EQ(2, outcome.exitStatus);
    EXPECT_EQ("spirocut-gcode: Unable to write to standard output\n", outcome.err);
}

// A settings file written on Windows (Windows-1252) gives the program of the same job stored
// in UTF-8, byte for byte, with the texts in UTF-8.
TEST(CliEncodingTest, shouldReadWindows1252FileAsItsUtf8Twin) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const std::string job = "[ExternalThread]\r\nD=16\r\nP=2\r\n[GCode]\r\n";
    WriteFile(folder / "windows.ini", job + "Header=(Gewinde \xD8"
                                            "12 \xFC)\r\nFooter=M30\r\n");
    WriteFile(folder / "utf8.ini", job + "Header=(Gewinde \xC3\x98"
                                         "12 \xC3\xBC)\r\nFooter=M30\r\n");
    const Outcome windows =
        RunProgram({"--settings", (folder / "windows.ini").string()}, "C", folder);
    const Outcome utf8 = RunProgram({"--settings", (folder / "utf8.ini").string()}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, windows.exitStatus);
    EXPECT_EQ(0, utf8.exitStatus);
    EXPECT_NE(std::string::npos, utf8.out.find("\r\n(Gewinde \xC3\x98"
                                               "12 \xC3\xBC)\r\n"));
    ExpectSameBytes(utf8.out, windows.out, "program of the Windows-1252 file");
}

TEST(CliPipeOutputTest, shouldWriteIntoPipeWithoutReplacingIt) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const fs::path pipe = folder / "program.fifo";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    // Opened for reading first, so that the program's open for writing does not wait; the
    // pipe holds far more than the 39 lines.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_LE(0, reader);
    const Outcome outcome = RunProgram({"--output", pipe.string()}, "C", folder);
    std::string received;
    char buffer[4096];
    for (ssize_t count; (count = ::read(reader, buffer, sizeof buffer)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(pipe)) << "the pipe is still a pipe";
    RemoveTempFolder(folder);
    EXPECT_EQ(0, outcome.exitStatus);
    EXPECT_EQ("", outcome.out);
    EXPECT_EQ(FirstStartProgramText(), received);
}

} // namespace

struct ControllerRow {
    const char* name;
    std::vector<std::string> arguments;
    int exitStatus;
    std::vector<std::string> inProgram;
    std::vector<std::string> notInProgram;
    std::string checks; // the whole of standard error
};

class CliControllerTest : public testing::TestWithParam<ControllerRow> {};

TEST_P(CliControllerTest, shouldWriteAndCheckForTheChosenController) {
    const ControllerRow& row = GetParam();
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    std::vector<std::string> arguments = {"--check", "--set", "Header=M3 S1000"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const Outcome outcome = RunProgram(arguments, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(row.exitStatus, outcome.exitStatus) << outcome.err;
    for (const std::string& part : row.inProgram) {
        EXPECT_NE(std::string::npos, outcome.out.find(part)) << part;
    }
    for (const std::string& part : row.notInProgram) {
        EXPECT_EQ(std::string::npos, outcome.out.find(part)) << part;
    }
    EXPECT_EQ(row.checks, outcome.err);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, CliControllerTest,
    testing::Values(
        ControllerRow{"GrblSetsCentreMinusStartWithoutCodes",
                      {"--set", "Controller=2"},
                      0,
                      {"(External Thread, 1 Start)\r\n(For GRBL / grblHAL controllers)\r\n",
                       "\r\nG17 G21 G90\r\n", "\r\nG91\r\nG2 X"},
                      {"G90.1", "G91.1"},
                      ""},
        ControllerRow{"MachWritesTheCodes",
                      {"--set", "controller=4"},
                      0,
                      {"(For Mach3 / Mach4 controllers)\r\n", "\r\nG91\r\nG91.1\r\nG2 X"},
                      {},
                      ""},
        // A later key changes what the preset set, and the checks say what GRBL makes of it.
        ControllerRow{"GrblWithCodesSwitchedOnAgain",
                      {"--set", "Controller=2", "--set", "Use G90.1=1"},
                      3,
                      {"(For GRBL / grblHAL controllers)\r\n", "\r\nG17 G21 G90 G90.1\r\n"},
                      {},
                      "check grbl-accepts-program: GRBL / grblHAL refuses this program: line 11 "
                      "\"G17 G21 G90 G90.1\" holds G90.1, which GRBL does not have: switch \"Use "
                      "G90.1 and G91.1 Codes\" off (Edit menu).\n"},
        ControllerRow{"EndMinusCentreWithoutCodes",
                      {"--set", "CentreType=4", "--set", "Use G90.1=0"},
                      3,
                      {},
                      {"(For "},
                      "check arcs-read-as-written: The arcs are written as P2-C without a mode "
                      "code. LinuxCNC, GRBL, Fanuc, Haas and Mach follow the common convention: "
                      "they read I and J as the centre minus the arc's start, so there this "
                      "program cuts around other centres. Choose C-P1, or a controller preset "
                      "(Machining > Controller).\n"},
        // GRBL 1.1 has no tool changes: the header's M6 is named with its line.
        ControllerRow{"GrblRefusesAToolChangeInTheHeader",
                      {"--set", "Controller=2", "--set", "Header=T1 M6 S3000 M3"},
                      3,
                      {"(Header)\r\nT1 M6 S3000 M3\r\n"},
                      {},
                      "check grbl-accepts-program: GRBL / grblHAL refuses this program: line 2 "
                      "\"T1 M6 S3000 M3\" asks for a tool change (M6), which GRBL does not have: "
                      "change the tool by hand and take M6 out of the G Code Header or Footer.\n"},
        ControllerRow{"GrblRefusesAToolLengthOffsetInTheHeader",
                      {"--set", "Controller=2", "--set", "Header=G43 H1 S3000 M3"},
                      3,
                      {},
                      {},
                      "check grbl-accepts-program: GRBL / grblHAL refuses this program: line 2 "
                      "\"G43 H1 S3000 M3\" asks for a tool length offset from the tool table "
                      "(G43 H), which GRBL does not have: take it out of the G Code Header or "
                      "Footer.\n"},
        ControllerRow{"LinuxCncTakesAToolChange",
                      {"--set", "Controller=1", "--set", "Header=T1 M6 G43 H1 S3000 M3"},
                      0,
                      {"(For LinuxCNC controllers)\r\n"},
                      {},
                      ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The checks take the record the writer kept; the program's bytes are the same with and
// without them.
struct SameProgramRow {
    const char* name;
    std::vector<std::string> arguments;
};

class CliCheckTest : public testing::TestWithParam<SameProgramRow> {};

TEST_P(CliCheckTest, shouldWriteTheSameProgramWithAndWithoutCheck) {
    const SameProgramRow& row = GetParam();
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    std::vector<std::string> checked = {"--check"};
    checked.insert(checked.end(), row.arguments.begin(), row.arguments.end());
    const Outcome plain = RunProgram(row.arguments, "C", folder);
    const Outcome withCheck = RunProgram(checked, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_FALSE(plain.out.empty());
    EXPECT_EQ(plain.out, withCheck.out);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, CliCheckTest,
    testing::Values(
        SameProgramRow{"FirstStart", {}},
        SameProgramRow{"GrblWithAToolChange",
                       {"--set", "Controller=2", "--set", "Header=T1 M6 S3000 M3"}},
        SameProgramRow{"GrblLongFooter",
                       {"--set", "Controller=2", "--set", "Footer=M5 " + std::string(90, 'X')}},
        SameProgramRow{"FanucWithCodes", {"--set", "Controller=3", "--set", "Use G90.1=1"}},
        SameProgramRow{"ThreeStartsThreePasses",
                       {"--set", "N=3", "--set", "P=3", "--set", "RadialPasses=3", "--set",
                        "SpringPass=1", "--set", "Controller=2"}},
        SameProgramRow{"StoppedByAFault", {"--set", "toolD=40", "--set", "Controller=2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliHelpTest, shouldListTheControllerPresets) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram({"--help"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, outcome.exitStatus);
    EXPECT_NE(std::string::npos, outcome.out.find("  [Machining] Controller (default 0)\n"));
    for (const char* value :
         {"1 LinuxCNC", "2 GRBL / grblHAL", "3 Fanuc / Haas", "4 Mach3 / Mach4"}) {
        EXPECT_NE(std::string::npos, outcome.out.find(value)) << value;
    }
}

// ---- Thread sizes and job files ------------------------------------------------------------

// Two requests that must write the same program: a size or a job file's fit against the
// values spelt out. "{dir}/job.spirocut" holds kSizeJobFile.
struct SameProgramCase {
    std::string name;
    std::vector<std::string> request;
    std::vector<std::string> spelledOut;
    std::string expectedLine; // a line the program must hold
};

std::ostream& operator<<(std::ostream& out, const SameProgramCase& c) {
    return out << c.name;
}

// A job file as the window saves it: every key and the fit (medium).
const std::string kSizeJobFile =
    "[ThreadMill]\ntoolD=6.35\ntoolD1=4\ntoolL=12.5\ntoolL1=1.5\ntoolN=0\nUse G90.1=1\n"
    "[ExternalThread]\nF=100\nCX=0\nCY=0\nCZ=0\nSA=0\nN=1\nD=20\nG=2\nL=10\nP=1.5\n"
    "CentreType=0\n[GCode]\nHeader=M3 S10000\nFooter=M2\n[Machining]\nThreadType=0\n"
    "ThreadFit=2\n";

const SameProgramCase kSameProgramCases[] = {
    {"sizeWithCoarsePitch",
     {"--size", "M12"},
     {"--set", "D=12", "--set", "P=1.75"},
     "(M12x1.75, 10 Long)"},
    {"sizeWithFinePitch",
     {"--size", "M20x1.5", "--fit", "2"},
     {"--set", "D=20", "--set", "P=1.5", "--fit", "2"},
     "(Shank diameter prior to threading: 19.735mm - 19.968mm)"},
    {"sizeTimesStartsIsTheLead",
     {"--set", "N=3", "--size", "m20X1,5"},
     {"--set", "N=3", "--set", "D=20", "--set", "P=4.5"},
     "(M20x4.5, 10 Long)"},
    {"sizeAfterSetAndFile",
     {"--settings", "{dir}/job.spirocut", "--set", "D=30", "--set", "P=2", "--size", "M8x1"},
     {"--settings", "{dir}/job.spirocut", "--set", "D=8", "--set", "P=1"},
     "(M8x1, 10 Long)"},
    {"jobFileKeepsItsFit",
     {"--settings", "{dir}/job.spirocut"},
     {"--settings", "{dir}/job.spirocut", "--fit", "2"},
     "(Thread Fit Specified: Medium Fit - 6g)"},
    {"fitOptionGoesBeforeTheJobFiles",
     {"--settings", "{dir}/job.spirocut", "--fit", "0"},
     {"--set", "D=20", "--set", "P=1.5", "--set", "Header=M3 S10000"},
     "(Thread Fit Specified: Machine to Size - default)"},
    {"calloutOfAnInternalThread",
     {"--thread", "M12x1.75-6H"},
     {"--size", "M12", "--set", "ThreadType=1", "--fit", "2"},
     "(Thread Fit Specified: Medium Fit - 6H)"},
    {"calloutWithHandAndStarts",
     {"--thread", "m16 x Ph3 P1.5 - 6g LH"},
     {"--set", "D=16", "--set", "P=3", "--set", "N=2", "--set", "Hand=1", "--fit", "2"},
     "(M16x3, 10 Long)"},
    {"calloutAfterFileSetAndFit",
     {"--settings", "{dir}/job.spirocut", "--set", "D=30", "--fit", "1", "--thread", "M8-7H"},
     {"--settings", "{dir}/job.spirocut", "--set", "D=8", "--set", "P=1.25", "--set",
      "ThreadType=1", "--fit", "3"},
     "(Thread Fit Specified: Free Fit - 7H)"},
    {"unifiedCalloutAndSize",
     {"--thread", "1/4-20 UNC-2A"},
     {"--size", "1/4-20 UNC", "--fit", "2"},
     "(Thread Fit Specified: Medium Fit - 2A)"},
    {"calloutWithClassAfterABlankDepthAndHand",
     {"--thread", "M10x1.5 6H \u21A78 LH"},
     {"--size", "M10", "--set", "ThreadType=1", "--fit", "2", "--set", "L=8", "--set", "Hand=1"},
     "(M10x1.5, 8 Long)"},
    {"unifiedCalloutWithDepthInInches",
     {"--thread", "1/2-13 UNC-2B X .25 DP"},
     {"--size", "1/2-13 UNC", "--set", "ThreadType=1", "--fit", "2", "--set", "L=6.35"},
     "6.35 Long)"},
};

class CliSameProgramTest
    : public spirocut::testing_support::TempFolderTest<testing::TestWithParam<SameProgramCase>> {};

TEST_P(CliSameProgramTest, shouldWriteTheProgramOfTheValuesSpelledOut) {
    const SameProgramCase& c = GetParam();
    WriteFile(folder_ / "job.spirocut", kSizeJobFile);
    const auto withFolder = [this](std::vector<std::string> arguments) {
        for (std::string& argument : arguments) {
            argument = WithFolder(argument, folder_.string());
        }
        return arguments;
    };
    const Outcome request = RunProgram(withFolder(c.request), "C", folder_);
    const Outcome spelledOut = RunProgram(withFolder(c.spelledOut), "C", folder_);
    EXPECT_EQ(0, request.exitStatus) << request.err;
    EXPECT_EQ(0, spelledOut.exitStatus) << spelledOut.err;
    EXPECT_EQ("", request.err);
    ExpectSameBytes(spelledOut.out, request.out, "program");
    EXPECT_NE(std::string::npos, request.out.find(c.expectedLine + "\r\n")) << request.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, CliSameProgramTest, testing::ValuesIn(kSameProgramCases),
                         [](const testing::TestParamInfo<SameProgramCase>& info) {
                             return info.param.name;
                         });

struct UnknownSizeCase {
    std::string name;
    std::string size;
    std::string error;
};

class CliUnknownSizeTest : public testing::TestWithParam<UnknownSizeCase> {};

TEST_P(CliUnknownSizeTest, shouldBeAUsageErrorNamingTheNearestSizes) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram({"--size", GetParam().size}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(2, outcome.exitStatus);
    EXPECT_EQ("", outcome.out);
    EXPECT_EQ("spirocut-gcode: " + GetParam().error + " (see --help)\n", outcome.err);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CliUnknownSizeTest,
    testing::Values(
        UnknownSizeCase{"diameterOffTheTable", "M13",
                        "unknown thread size 'M13'; the nearest sizes are M12x1.75, M14x2, "
                        "M12x1"},
        UnknownSizeCase{"pitchOffTheTable", "M12x1.1",
                        "unknown thread size 'M12x1.1'; the nearest sizes are M12x1, M12x1.25, "
                        "M12x1.5"},
        UnknownSizeCase{"noDiameter", "thread",
                        "unknown thread size 'thread'; sizes are written as M12 or M12x1.25, "
                        "from M1 to M64"}),
    [](const testing::TestParamInfo<UnknownSizeCase>& info) { return info.param.name; });

TEST(CliJobFileTest, shouldWarnOfAnUnreadableFitAndUseTheExactSize) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    // A whole job file whose fit alone cannot be read.
    std::string text = spirocut::JobFileText(spirocut::StoredDefaults());
    const std::size_t fit = text.find("ThreadFit=0");
    ASSERT_NE(std::string::npos, fit);
    text.replace(fit, 11, "ThreadFit=7");
    WriteFile(folder / "job.spirocut", text);
    const Outcome lenient =
        RunProgram({"--settings", (folder / "job.spirocut").string()}, "C", folder);
    const Outcome strict =
        RunProgram({"--settings", (folder / "job.spirocut").string(), "--strict"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, lenient.exitStatus);
    EXPECT_EQ("spirocut-gcode: warning: ThreadFit=7 is not 0, 1, 2 or 3; 0 is used\n", lenient.err);
    EXPECT_EQ(FirstStartProgramText(), lenient.out);
    EXPECT_EQ(2, strict.exitStatus);
    EXPECT_EQ("", strict.out);
}

// A job file cut off before a section it should hold is not read as another job without a
// word: each missing key is named with the value used, and --strict refuses it.
TEST(CliJobFileTest, shouldNameTheKeysACutOffJobFileLacks) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    spirocut::JobParameters job = spirocut::StoredDefaults();
    job.ThreadType = spirocut::ThreadKind::Internal;
    const std::string whole = spirocut::JobFileText(job);
    const std::size_t cut = whole.find("[Machining]");
    ASSERT_NE(std::string::npos, cut);
    WriteFile(folder / "nut.spirocut", whole.substr(0, cut));
    const Outcome lenient =
        RunProgram({"--settings", (folder / "nut.spirocut").string()}, "C", folder);
    const Outcome strict =
        RunProgram({"--settings", (folder / "nut.spirocut").string(), "--strict"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, lenient.exitStatus);
    EXPECT_NE(std::string::npos, lenient.err.find("warning: ThreadType"));
    EXPECT_EQ(2, strict.exitStatus);
    EXPECT_EQ("", strict.out);
}

// The pass check reads the radii the program cuts on (aimed into the tolerance): 16 passes of
// P 0.2 in the medium fit, aimed to its far end, step more than 0.005 mm each; 30 do not.
TEST(CliCheckTest, shouldJudgeThePassesOnTheRadiiWritten) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const auto run = [&](const char* passes) {
        return RunProgram({"--fit", "2", "--set", "P=0.2", "--set", "FitTarget=100", "--set",
                           std::string("RadialPasses=") + passes, "--set", "Header=S3000 M3",
                           "--check"},
                          "C", folder);
    };
    const Outcome sixteen = run("16");
    const Outcome thirty = run("30");
    RemoveTempFolder(folder);
    EXPECT_EQ(0, sixteen.exitStatus) << sixteen.err;
    EXPECT_EQ(std::string::npos, sixteen.err.find("passes-too-many")) << sixteen.err;
    EXPECT_EQ(3, thirty.exitStatus);
    EXPECT_NE(std::string::npos, thirty.err.find("check passes-too-many:")) << thirty.err;
}

// ---- Several holes from a CSV file ------------------------------------------------------------

struct HolesFileCase {
    const char* name;
    const char* csv;
    int status;
    const char* expected; // in the program (status 0) or in the message (status 2)
};

class CliHolesTest : public testing::TestWithParam<HolesFileCase> {};

TEST_P(CliHolesTest, shouldCutEveryHoleOrNameTheBadLine) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    WriteFile(folder / "holes.csv", GetParam().csv);
    const Outcome outcome = RunProgram({"--holes", (folder / "holes.csv").string()}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(GetParam().status, outcome.exitStatus) << outcome.err;
    if (GetParam().status == 0) {
        EXPECT_NE(std::string::npos, outcome.out.find(GetParam().expected)) << outcome.out;
        EXPECT_EQ("", outcome.err);
    } else {
        EXPECT_EQ("", outcome.out);
        EXPECT_NE(std::string::npos, outcome.err.find(GetParam().expected)) << outcome.err;
        EXPECT_NE(std::string::npos, outcome.err.find("holes.csv")) << outcome.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CliHolesTest,
    testing::Values(HolesFileCase{"headerAndComment", "X,Y,Z\n# two holes\n10,0,-1\n-10,5\n", 0,
                                  "(Hole 2 of 2 at X-10.00000 Y5.00000 Z0.00000)\r\n"},
                    HolesFileCase{"firstOfThree", "0,0\n20,0\n40,0\n", 0,
                                  "(Hole 1 of 3 at X0.00000 Y0.00000 Z0.00000)\r\n"},
                    HolesFileCase{"letterInThirdRow", "X,Y\n1,2\n3,four\n", 2, "Line 3"},
                    HolesFileCase{"oneCellOnly", "1,2\n\n5\n", 2, "Line 3"}),
    [](const testing::TestParamInfo<HolesFileCase>& info) { return info.param.name; });

// The holes of a CSV file cut the program the same holes in "[Holes]" of the settings file cut.
TEST(CliHolesFileTest, shouldWriteTheProgramOfTheSameHolesInTheSettingsFile) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    WriteFile(folder / "holes.csv", "12.5,-3,0\n-4,8.25,-2\n");
    WriteFile(folder / "Data.ini",
              "[Machining]\nSafeZ=15\nHoleOrder=1\n[Holes]\nHole1=12.5 -3 0\nHole2=-4 8.25 -2\n");
    WriteFile(folder / "Order.ini", "[Machining]\nSafeZ=15\nHoleOrder=1\n");
    const Outcome fromSettings =
        RunProgram({"--settings", (folder / "Data.ini").string()}, "C", folder);
    const Outcome fromCsv = RunProgram(
        {"--settings", (folder / "Order.ini").string(), "--holes", (folder / "holes.csv").string()},
        "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, fromSettings.exitStatus) << fromSettings.err;
    EXPECT_EQ(0, fromCsv.exitStatus) << fromCsv.err;
    EXPECT_NE(std::string::npos, fromCsv.out.find("(Hole 2 of 2 at X-4.00000 Y8.25000 Z-2.00000)"));
    EXPECT_NE(std::string::npos, fromCsv.out.find("Z15"));
    EXPECT_EQ(fromSettings.out, fromCsv.out);
}

struct RefusedCalloutCase {
    std::string name;
    std::vector<std::string> request;
    std::string error;
};

class CliRefusedCalloutTest : public testing::TestWithParam<RefusedCalloutCase> {};

// A callout that is not understood, or one beside --size, is a usage error that writes
// nothing and names the part not understood.
TEST_P(CliRefusedCalloutTest, shouldBeAUsageErrorNamingThePart) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram(GetParam().request, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(2, outcome.exitStatus);
    EXPECT_EQ("", outcome.out);
    EXPECT_EQ("spirocut-gcode: " + GetParam().error + " (see --help)\n", outcome.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliRefusedCalloutTest,
    testing::Values(
        RefusedCalloutCase{"mixedSystems",
                           {"--thread", "M12x1.75-2B"},
                           "thread callout 'M12x1.75-2B' not understood: the class '2B' is a "
                           "Unified class; an ISO metric thread takes 4h, 6g or 8g (external), "
                           "4H, 6H or 7H (internal)"},
        RefusedCalloutCase{"noSuchUnifiedSize",
                           {"--thread", "1/4-21 UNC-2A"},
                           "thread callout '1/4-21 UNC-2A' not understood: 1/4-21 is no size of "
                           "the Unified standard series (1/4-20 UNC, 1/4-28 UNF, 1/4-32 UNEF)"},
        RefusedCalloutCase{"classAfterABlankQuotedAsTyped",
                           {"--thread", "M10 x 1.5  7g"},
                           "thread callout 'M10 x 1.5  7g' not understood: the class '7g' is not "
                           "understood; an ISO metric thread takes 4h, 6g or 8g (external), 4H, "
                           "6H or 7H (internal)"},
        RefusedCalloutCase{"withSize",
                           {"--size", "M12", "--thread", "M12"},
                           "options --thread and --size both set the thread; give one of them"},
        RefusedCalloutCase{"unknownUnifiedSize",
                           {"--size", "1/4-21 UNC"},
                           "unknown thread size '1/4-21 UNC'; Unified sizes are written as "
                           "1/4-20 UNC or #10-32 UNF, from #0 to 6 inch"}),
    [](const testing::TestParamInfo<RefusedCalloutCase>& info) { return info.param.name; });

struct PipeThreadCase {
    std::string name;
    std::vector<std::string> request;
    int exitStatus;
    // Texts the program holds (status 0), or the whole message (status 2).
    std::vector<std::string> texts;
};

class CliPipeThreadTest : public testing::TestWithParam<PipeThreadCase> {};

// Parallel pipe threads are cut today: G of ISO 228-1 with its classes, Rp of ISO 7-1. A pipe
// thread of several starts, a class it has not, and an external Rp are refused before anything
// is written, and so is a G callout of a size ISO 228-1 has not.
TEST_P(CliPipeThreadTest, shouldCutOrRefuseThePipeThread) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram(GetParam().request, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(GetParam().exitStatus, outcome.exitStatus) << outcome.err;
    if (GetParam().exitStatus == 0) {
        EXPECT_EQ("", outcome.err);
        for (const std::string& text : GetParam().texts) {
            EXPECT_NE(std::string::npos, outcome.out.find(text)) << text << "\n" << outcome.out;
        }
        return;
    }
    EXPECT_EQ("", outcome.out);
    ASSERT_EQ(1u, GetParam().texts.size());
    EXPECT_EQ("spirocut-gcode: " + GetParam().texts.front() + "\n", outcome.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliPipeThreadTest,
    testing::Values(
        PipeThreadCase{"internalG",
                       {"--thread", "G 1/2", "--set", "FitTarget=50"},
                       0,
                       {"(Internal Thread, 1 Start)\r\n", "(G 1/2, 10 Long)\r\n",
                        "(Thread Fit Specified: ISO 228-1 Internal Class)\r\n",
                        "(Bore diameter prior to threading: 18.631mm - 19.172mm)\r\n",
                        "(Pitch diameter 19.793mm - 19.935mm, aimed at 19.864mm)\r\n"}},
        PipeThreadCase{"externalClassA",
                       {"--thread", "G 1/2 A", "--set", "FitTarget=100"},
                       0,
                       {"(External Thread, 1 Start)\r\n", "(G 1/2 A, 10 Long)\r\n",
                        "(Thread Fit Specified: ISO 228-1 Class A)\r\n",
                        "(Shank diameter prior to threading: 20.671mm - 20.955mm)\r\n",
                        "(Pitch diameter 19.651mm - 19.793mm, aimed at 19.651mm)\r\n"}},
        PipeThreadCase{"externalClassBWithoutABlank",
                       {"--thread", "G1/2 B", "--set", "FitTarget=100"},
                       0,
                       {"(G 1/2 B, 10 Long)\r\n", "(Thread Fit Specified: ISO 228-1 Class B)\r\n",
                        "(Pitch diameter 19.509mm - 19.793mm, aimed at 19.509mm)\r\n"}},
        PipeThreadCase{"rpAimedIntoTheUpperHalf",
                       {"--thread", "Rp 1/2", "--set", "FitTarget=100"},
                       0,
                       {"(Rp 1/2, 10 Long)\r\n", "(Thread Fit Specified: ISO 7-1 Rp Tolerance)\r\n",
                        "(Pitch diameter 19.651mm - 19.935mm, aimed at 19.935mm)\r\n"}},
        PipeThreadCase{"severalStarts",
                       {"--size", "G 1/2", "--set", "N=2"},
                       2,
                       {"A pipe thread has one start: G with N = 2 is no thread of its "
                        "standard; set N = 1"}},
        PipeThreadCase{"aFitOfTheMetricSystem",
                       {"--size", "G 1/2", "--set", "ThreadFit=3"},
                       2,
                       {"ISO 228-1 has the external classes A (fit 1) and B (fit 2); fit 3 is "
                        "none of them"}},
        PipeThreadCase{"externalRp",
                       {"--size", "Rp 1/2", "--set", "ThreadType=0"},
                       2,
                       {"Rp is an internal thread; its external mate is R, a taper"}},
        PipeThreadCase{"metricClassOnG",
                       {"--thread", "G 1/2-6g"},
                       2,
                       {"thread callout 'G 1/2-6g' not understood: the class '6g' is an ISO "
                        "metric class; an ISO 228-1 thread takes A or B (external) or none "
                        "(internal), written after the size: G 1/2 A (see --help)"}},
        PipeThreadCase{"noSuchGSize",
                       {"--thread", "G 5/16 A"},
                       2,
                       {"thread callout 'G 5/16 A' not understood: the size '5/16' is no ISO "
                        "228-1 size (G 1/16 to G 4) (see --help)"}}),
    [](const testing::TestParamInfo<PipeThreadCase>& info) { return info.param.name; });

// A G thread of no size of ISO 228-1 is named by its diameter and threads per inch, as before.
TEST(CliPipeThreadNaming, shouldNameAThreadOfNoTableSizeByItsDiameter) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram(
        {"--set", "Standard=2", "--set", "ThreadType=1", "--set", "D=20", "--set", "P=1.5"}, "C",
        folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, outcome.exitStatus) << outcome.err;
    EXPECT_NE(std::string::npos, outcome.out.find("(G 20 Dia, 16.933 TPI, 10 Long)\r\n"))
        << outcome.out;
}

struct ToolAngleCase {
    const char* name;
    std::vector<std::string> request;
    int exitStatus;
    const char* inErrors;    // "" for nothing asked
    const char* notInErrors; // "" for nothing asked
};

class CliToolAngleTest : public testing::TestWithParam<ToolAngleCase> {};

// The cutter's profile angle: --check names a cutter whose angle is not the thread's; an angle
// of no cutter is named and kept, and is an error with --strict.
TEST_P(CliToolAngleTest, shouldCheckAndReadTheProfileAngle) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram(GetParam().request, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(GetParam().exitStatus, outcome.exitStatus) << outcome.err;
    if (*GetParam().inErrors != '\0') {
        EXPECT_NE(std::string::npos, outcome.err.find(GetParam().inErrors)) << outcome.err;
    }
    if (*GetParam().notInErrors != '\0') {
        EXPECT_EQ(std::string::npos, outcome.err.find(GetParam().notInErrors)) << outcome.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliToolAngleTest,
    testing::Values(
        ToolAngleCase{"sixtyDegreeCutterOnG",
                      {"--thread", "G 1/2 A", "--check"},
                      3,
                      "check tool-angle-matches-thread: The cutter's tooth has a profile angle of "
                      "60\u00B0; this ISO 228-1 thread's flanks stand at 55\u00B0",
                      ""},
        ToolAngleCase{"whitworthCutterOnG",
                      {"--thread", "G 1/2 A", "--set", "ToolAngle=55", "--check"},
                      3,
                      "",
                      "tool-angle-matches-thread"},
        ToolAngleCase{"sixtyDegreeCutterOnMetric",
                      {"--thread", "M12x1.75", "--check"},
                      3,
                      "",
                      "tool-angle-matches-thread"},
        ToolAngleCase{"angleOfNoCutterWarns",
                      {"--set", "ToolAngle=45"},
                      0,
                      "warning: ToolAngle=45 is not 60 or 55; it is kept as 45",
                      ""},
        ToolAngleCase{"angleOfNoCutterIsAnErrorWhenStrict",
                      {"--set", "ToolAngle=45", "--strict"},
                      2,
                      "ToolAngle=45 is not 60 or 55; it is kept as 45",
                      "warning:"}),
    [](const testing::TestParamInfo<ToolAngleCase>& info) { return info.param.name; });
// Taper pipe threads: a tapered port of NPT and an external R on their cones, as spiral arcs
// for LinuxCNC and Fanuc (who is told of the arc radius error once) and as straight feeds for
// GRBL; a taper of several starts, one with a class, and a size no table has are refused.
INSTANTIATE_TEST_SUITE_P(
    Tapers, CliPipeThreadTest,
    testing::Values(
        PipeThreadCase{"nptPort",
                       {"--thread", "1/2-14 NPT", "--set", "ThreadType=1", "--set", "Controller=1"},
                       0,
                       {"(Internal Thread, 1 Start)\r\n",
                        "(Thread Fit Specified: Taper 1:16 - Basic Gauge Plane)\r\n",
                        "(Taper 1:16 on the diameter, smaller with depth: the gauge plane lies "
                        "0.000mm below CZ, its pitch diameter 19.772mm, its major diameter "
                        "21.224mm)\r\n"}},
        PipeThreadCase{"externalR",
                       {"--thread", "R 1/4", "--set", "Controller=3"},
                       0,
                       {"(External Thread, 1 Start)\r\n",
                        "(Taper 1:16 on the diameter, larger with depth: the gauge plane lies "
                        "6.000mm below CZ, its pitch diameter 12.301mm, its major diameter "
                        "13.157mm)\r\n",
                        "(NOTE The taper's arcs end 0.010mm off their start radius each quarter "
                        "turn: the arc radius error parameter must allow it)\r\n"}},
        PipeThreadCase{"nptfForGrbl",
                       {"--thread", "3/4 NPTF", "--set", "Controller=2"},
                       0,
                       {"(The taper's helix is written as straight feeds on the cone, "}},
        PipeThreadCase{"taperOfTwoStarts",
                       {"--size", "1/2 NPT", "--set", "N=2"},
                       2,
                       {"A pipe thread has one start: NPT with N = 2 is no thread of its "
                        "standard; set N = 1"}},
        PipeThreadCase{"taperWithAUnifiedFit",
                       {"--size", "R 1/2", "--fit", "2"},
                       2,
                       {"A taper pipe thread has no class: its size is where it sits along the "
                        "axis. ISO 7-1 R/Rc takes fit 0, not fit 2"}},
        PipeThreadCase{"noSuchNptSize",
                       {"--thread", "5/8-14 NPT"},
                       2,
                       {"thread callout '5/8-14 NPT' not understood: the size '5/8' is no NPT "
                        "size (1/16 to 4) (see --help)"}}),
    [](const testing::TestParamInfo<PipeThreadCase>& info) { return info.param.name; });

TEST(CliHelpTest, shouldDescribeTheCalloutAndTheKeysOfInchThreads) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram({"--help"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, outcome.exitStatus);
    for (const char* text :
         {"  --thread CALLOUT ", "[--thread CALLOUT]", "  [Machining] Units (default 0)\n",
          "  [Machining] Standard (default 0)\n", "  [Machining] Tolerances (default 0)\n"}) {
        EXPECT_NE(std::string::npos, outcome.out.find(text)) << text;
    }
}

// --size and --thread name every standard's sizes and callouts, from the registry, each
// option's text wrapped in the options' column.
TEST(CliHelpTest, shouldNameEveryStandardsSizesAndCallouts) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram({"--help"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, outcome.exitStatus);
    const std::size_t size = outcome.out.find("\n  --size SIZE              ");
    const std::size_t thread = outcome.out.find("\n  --thread CALLOUT         ");
    const std::size_t strict = outcome.out.find("\n  --strict ");
    ASSERT_NE(std::string::npos, size);
    ASSERT_LT(size, thread);
    ASSERT_LT(thread, strict);
    // Each option's text on one line, its lines joined where they were wrapped.
    const auto joined = [&outcome](std::size_t from, std::size_t to) {
        std::string text = outcome.out.substr(from + 28, to - from - 28);
        for (std::size_t wrap = text.find('\n'); wrap != std::string::npos;
             wrap = text.find('\n')) {
            const std::size_t next = text.find_first_not_of(' ', wrap + 1);
            EXPECT_EQ(wrap + 28, next) << "a wrapped line starts in the options' column";
            text.replace(wrap, next - wrap, " ");
        }
        return text;
    };
    const std::string sizeText = joined(size, thread);
    const std::string threadText = joined(thread, strict);
    for (const spirocut::StandardEntry* standard : spirocut::Standards()) {
        EXPECT_NE(std::string::npos, sizeText.find(standard->sizeHelp)) << standard->name;
        EXPECT_NE(std::string::npos, threadText.find(standard->calloutHelp)) << standard->name;
    }
    EXPECT_NE(std::string::npos, sizeText.find("or a Unified one of the UNC, UNF, UNEF and 8-UN "
                                               "series: \"1/4-20 UNC\", \"#10-32 UNF\", or a "
                                               "parallel pipe size of ISO 228-1"));
    EXPECT_NE(std::string::npos, sizeText.find("Rp 1/16 to Rp 4: \"Rp 1/2\", or an NPT"));
    EXPECT_NE(std::string::npos, sizeText.find("(Rc inside): \"R 1/2\", \"Rc 3/4\"; sets"));
    for (std::size_t line = outcome.out.find("\n  --size"); line < strict;
         line = outcome.out.find('\n', line + 1)) {
        const std::size_t end = outcome.out.find('\n', line + 1);
        const std::string text = outcome.out.substr(line + 1, end - line - 1);
        EXPECT_LE(text.size(), 88u) << text;
        EXPECT_EQ(0, std::count(text.begin(), text.end(), '"') % 2)
            << "a quoted example is broken: " << text;
    }
}

TEST(CliHelpTest, shouldDescribeTheHolesFileAndTheKeysOfSeveralHoles) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram({"--help"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, outcome.exitStatus);
    for (const char* text : {"  --holes FILE.csv ", "  [Machining] HoleOrder (default 0)\n",
                             "  [Machining] SafeZ (default empty)\n", "[Holes]"}) {
        EXPECT_NE(std::string::npos, outcome.out.find(text)) << text;
    }
}

// --- The tool library --------------------------------------------------------------------

// Two cutters, one written by hand with a blank line and a comment.
const std::string kToolLibrary = "; cutters of the thread milling cell\n"
                                 "[Tool TM 10 x 1.5]\ntoolD=10\ntoolD1=7.5\ntoolL=22\n"
                                 "toolL1=0.8\ntoolN=3\nTeeth=3\nVc=120\nFz=0.05\nMinPitch=1\n"
                                 "MaxPitch=2\n\n[Tool TM 6 x 1]\ntoolD=6\ntoolD1=4.5\ntoolL=14\n"
                                 "toolN=4\n";

struct ToolCase {
    std::string name;
    std::vector<std::string> request;    // "{dir}" stands for the test's folder
    std::vector<std::string> spelledOut; // the same job without the library
    std::string expectedLine;
};

const ToolCase kToolCases[] = {
    {"toolSetsTheCutterAndItsCuttingData",
     {"--tools", "{dir}/Tools.ini", "--tool", "TM 10 x 1.5", "--set", "StartBlock=1"},
     {"--set", "toolD=10", "--set", "toolD1=7.5", "--set", "toolL=22", "--set", "toolL1=0.8",
      "--set", "toolN=3", "--set", "Teeth=3", "--set", "Vc=120", "--set", "Fz=0.05", "--set",
      "StartBlock=1"},
     "S3820 M3 (Spindle On, Clockwise)"},
    {"toolNameInAnyLetterCase",
     {"--tools", "{dir}/Tools.ini", "--tool", " tm 6 X 1 "},
     {"--set", "toolD=6", "--set", "toolD1=4.5", "--set", "toolL=14", "--set", "toolN=4"},
     "(Tool Dia 6mm)"},
    {"toolAfterSet",
     {"--set", "toolD=20", "--tools", "{dir}/Tools.ini", "--tool", "TM 6 x 1"},
     {"--set", "toolD=6", "--set", "toolD1=4.5", "--set", "toolL=14", "--set", "toolN=4"},
     "(Tool Dia 6mm)"},
    {"sizeAfterTool",
     {"--tool", "TM 6 x 1", "--tools", "{dir}/Tools.ini", "--size", "M8"},
     {"--set", "toolD=6", "--set", "toolD1=4.5", "--set", "toolL=14", "--set", "toolN=4", "--set",
      "D=8", "--set", "P=1.25"},
     "(M8x1.25, 10 Long)"},
    {"libraryBesideTheSettingsFile",
     {"--settings", "{dir}/Data.ini", "--tool", "TM 6 x 1"},
     {"--settings", "{dir}/Data.ini", "--set", "toolD=6", "--set", "toolD1=4.5", "--set",
      "toolL=14", "--set", "toolN=4"},
     "(Tool Dia 6mm)"},
};

class CliToolTest
    : public spirocut::testing_support::TempFolderTest<testing::TestWithParam<ToolCase>> {};

TEST_P(CliToolTest, shouldWriteTheProgramOfTheCutterSpelledOut) {
    const ToolCase& c = GetParam();
    WriteFile(folder_ / "Tools.ini", kToolLibrary);
    WriteFile(folder_ / "Data.ini", "[ExternalThread]\nP=1\n");
    const auto withFolder = [this](std::vector<std::string> arguments) {
        for (std::string& argument : arguments) {
            argument = WithFolder(argument, folder_.string());
        }
        return arguments;
    };
    const Outcome request = RunProgram(withFolder(c.request), "C", folder_);
    const Outcome spelledOut = RunProgram(withFolder(c.spelledOut), "C", folder_);
    EXPECT_EQ(0, request.exitStatus) << request.err;
    EXPECT_EQ(0, spelledOut.exitStatus) << spelledOut.err;
    EXPECT_EQ("", request.err);
    ExpectSameBytes(spelledOut.out, request.out, "program");
    EXPECT_NE(std::string::npos, request.out.find(c.expectedLine + "\r\n")) << request.out;
    EXPECT_EQ(kToolLibrary, ReadFile(folder_ / "Tools.ini")) << "the library is only read";
}

INSTANTIATE_TEST_SUITE_P(Cases, CliToolTest, testing::ValuesIn(kToolCases),
                         [](const testing::TestParamInfo<ToolCase>& info) {
                             return info.param.name;
                         });

struct UnknownToolCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string error; // "{dir}" stands for the test's folder
};

class CliUnknownToolTest
    : public spirocut::testing_support::TempFolderTest<testing::TestWithParam<UnknownToolCase>> {};

TEST_P(CliUnknownToolTest, shouldBeStatusTwoNamingTheNearestCutters) {
    WriteFile(folder_ / "Tools.ini", kToolLibrary);
    WriteFile(folder_ / "Empty.ini", "[ThreadMill]\ntoolD=6\n");
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        argument = WithFolder(argument, folder_.string());
    }
    const Outcome outcome = RunProgram(arguments, "C", folder_);
    EXPECT_EQ(2, outcome.exitStatus);
    EXPECT_EQ("", outcome.out);
    EXPECT_EQ("spirocut-gcode: " + WithFolder(GetParam().error, folder_.string()) + "\n",
              outcome.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUnknownToolTest,
    testing::Values(
        UnknownToolCase{"misspelt",
                        {"--tools", "{dir}/Tools.ini", "--tool", "TM 10x1.5"},
                        "unknown tool 'TM 10x1.5' in {dir}/Tools.ini; the nearest are "
                        "'TM 10 x 1.5', 'TM 6 x 1'"},
        UnknownToolCase{"nearestFirst",
                        {"--tools", "{dir}/Tools.ini", "--tool", "TM 6"},
                        "unknown tool 'TM 6' in {dir}/Tools.ini; the nearest are 'TM 6 x 1', "
                        "'TM 10 x 1.5'"},
        UnknownToolCase{"libraryWithoutCutters",
                        {"--tools", "{dir}/Empty.ini", "--tool", "TM 6 x 1"},
                        "unknown tool 'TM 6 x 1' in {dir}/Empty.ini, which holds no cutters"},
        UnknownToolCase{"noLibrary",
                        {"--tools", "{dir}/Missing.ini", "--tool", "TM 6 x 1"},
                        "unknown tool 'TM 6 x 1' in {dir}/Missing.ini: there is no such file"},
        UnknownToolCase{"libraryIsAFolder",
                        {"--tools", "{dir}", "--tool", "TM 6 x 1"},
                        "cannot read the tool library {dir}: it is a folder"},
        UnknownToolCase{"emptyName",
                        {"--tool", " "},
                        "option --tool needs a cutter's name, not ' ' (see --help)"}),
    [](const testing::TestParamInfo<UnknownToolCase>& info) { return info.param.name; });

TEST(CliHelpTest, shouldDescribeTheToolLibraryAndTheCuttingData) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome outcome = RunProgram({"--help"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, outcome.exitStatus);
    for (const char* words :
         {"--tools FILE", "--tool NAME", "  [Cutting] Teeth (default 0)\n",
          "  [Program] StartBlock (default 0)\n", "the T and H numbers of the start block"}) {
        EXPECT_NE(std::string::npos, outcome.out.find(words)) << words;
    }
    // The keys --tool puts into the job are those the tool library keeps, in its order.
    std::string cutterKeys = "\nA cutter's keys (the tool library's and --tool's):";
    for (const std::string_view key : spirocut::ToolKeys()) {
        cutterKeys += " " + std::string(key);
    }
    EXPECT_NE(std::string::npos, outcome.out.find(cutterKeys + "\n")) << cutterKeys;
}

// ---- Every input read by the same rules ------------------------------------------------------
//
// A value that cannot be read, a number outside its option's range and a gap in the holes are
// named; a warning without --strict, status 2 with it (nothing written); a file that would cut
// something else (no holes) is status 2 either way. The files are only read.

struct UnreadInputCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files; // written in the test's folder
    std::vector<std::string> arguments;                     // "{dir}" stands for the folder
    std::string named;                                      // in standard error
    int status;                                             // without --strict
    std::string inProgram; // without --strict, a line the program holds (empty: none)
};

const std::string kHostileLibrary = "[Tool TM 10]\ntoolD=10,5\ntoolD1=7\ntoolL=20\n"
                                    "[Tool TM 12]\ntoolD=12 mm\n";

const UnreadInputCase kUnreadInputCases[] = {
    {"toolCommaUnderPoint",
     {{"Tools.ini", kHostileLibrary}},
     {"--tools", "{dir}/Tools.ini", "--tool", "TM 10"},
     "the cutter 'TM 10' in {dir}/Tools.ini: toolD=10,5 is not a number with the decimal "
     "separator '.'; 6.35 is used",
     0,
     "(Tool Dia 6.35mm)"},
    {"toolUnitAfterTheNumber",
     {{"Tools.ini", kHostileLibrary}},
     {"--tools", "{dir}/Tools.ini", "--tool", "tm 12"},
     "toolD=12 mm is not a number with the decimal separator '.'; 6.35 is used",
     0,
     ""},
    {"holesFileHeaderOnly",
     {{"holes.csv", "X,Y,Z\n"}},
     {"--holes", "{dir}/holes.csv"},
     "the holes file {dir}/holes.csv: the file holds no holes",
     2,
     ""},
    {"holesFileBlankLines",
     {{"holes.csv", "\n\n# none yet\n"}},
     {"--holes", "{dir}/holes.csv"},
     "the file holds no holes",
     2,
     ""},
    {"gapInTheHoles",
     {{"Data.ini", "[Holes]\nHole1=0 0 0\nHole2=20 0 0\nHole4=40 0 0\n"}},
     {"--settings", "{dir}/Data.ini"},
     "Hole3 is missing before Hole4; the holes after it are read",
     0,
     "(Hole 3 of 3 at X40.00000 Y0.00000 Z0.00000)"},
    {"threadTypeBeyondItsItems",
     {},
     {"--set", "ThreadType=257"},
     "ThreadType=257 is not one of 0 to 1; 1 is used",
     0,
     ""},
    {"controllerBeyondThePresets",
     {},
     {"--set", "Controller=258"},
     "Controller=258 is not one of 0 to 4; 2 is used",
     0,
     ""},
    {"directionBeyondItsItems",
     {},
     {"--set", "Direction=257"},
     "Direction=257 is not one of 0 to 1; 1 is used",
     0,
     ""},
    {"centreTypeBeyondTheNotations",
     {{"Data.ini", "[ExternalThread]\nCentreType=5\n"}},
     {"--settings", "{dir}/Data.ini"},
     "CentreType=5 is not one of 0 to 4; 5 is used",
     1,
     ""},
    {"unitsBeyondItsItems",
     {},
     {"--set", "Units=2"},
     "Units=2 is not one of 0 to 1; 2 is used",
     0,
     ""},
};

class CliUnreadInputTest
    : public spirocut::testing_support::TempFolderTest<testing::TestWithParam<UnreadInputCase>> {};

TEST_P(CliUnreadInputTest, shouldNameTheValueAndStopWithStrict) {
    const UnreadInputCase& c = GetParam();
    for (const auto& [name, text] : c.files) {
        WriteFile(folder_ / name, text);
    }
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        argument = WithFolder(argument, folder_.string());
    }
    const std::string named = WithFolder(c.named, folder_.string());
    const Outcome lenient = RunProgram(arguments, "C", folder_);
    EXPECT_EQ(c.status, lenient.exitStatus) << lenient.err;
    EXPECT_NE(std::string::npos, lenient.err.find(named)) << lenient.err;
    if (c.status == 0) {
        EXPECT_EQ(0u, lenient.err.find("spirocut-gcode: warning: ")) << lenient.err;
    }
    if (!c.inProgram.empty()) {
        EXPECT_NE(std::string::npos, lenient.out.find(c.inProgram + "\r\n")) << lenient.out;
    }
    arguments.push_back("--strict");
    const Outcome strict = RunProgram(arguments, "C", folder_);
    EXPECT_EQ(2, strict.exitStatus) << strict.err;
    EXPECT_EQ("", strict.out) << "nothing is written";
    EXPECT_NE(std::string::npos, strict.err.find(named)) << strict.err;
    for (const auto& [name, text] : c.files) {
        EXPECT_EQ(text, ReadFile(folder_ / name)) << name << " is only read";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliUnreadInputTest, testing::ValuesIn(kUnreadInputCases),
                         [](const testing::TestParamInfo<UnreadInputCase>& info) {
                             return info.param.name;
                         });

// Under a decimal comma the library's numbers read with "," or ".", and the cutter is taken
// without a word.
TEST(CliUnreadInputTest, shouldReadTheLibraryWithTheUsersSeparatorOrAPoint) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    WriteFile(folder / "Tools.ini", "[Tool A]\ntoolD=10,5\n[Tool B]\ntoolD=10.5\n");
    const std::string library = (folder / "Tools.ini").string();
    const Outcome comma = RunProgram(
        {"--decimal-separator", ",", "--tools", library, "--tool", "A", "--strict"}, "C", folder);
    const Outcome point = RunProgram(
        {"--decimal-separator", ",", "--tools", library, "--tool", "B", "--strict"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, comma.exitStatus) << comma.err;
    EXPECT_EQ("", comma.err);
    EXPECT_NE(std::string::npos, comma.out.find("(Tool Dia 10,5mm)")) << comma.out;
    EXPECT_EQ(comma.out, point.out);
}

// --set Units converts the job as the window's Units menu does; the --set lines after it are
// in the new units.
TEST(CliUnitsTest, shouldConvertTheJobToTheUnitsSet) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome inches = RunProgram({"--set", "Units=1"}, "C", folder);
    const Outcome thenD = RunProgram({"--set", "Units=1", "--set", "D=0.5"}, "C", folder);
    const Outcome back = RunProgram({"--set", "Units=1", "--set", "Units=0"}, "C", folder);
    const Outcome millimetres = RunProgram({}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, inches.exitStatus) << inches.err;
    EXPECT_NE(std::string::npos, inches.out.find("(Tool Dia 0.25in)")) << inches.out;
    EXPECT_NE(std::string::npos, inches.out.find("(M12x1, 0.3937 Long)")) << inches.out;
    EXPECT_NE(std::string::npos, inches.out.find("G20")) << inches.out;
    EXPECT_EQ(std::string::npos, inches.out.find("6.35in"));
    EXPECT_EQ(0, thenD.exitStatus) << thenD.err;
    EXPECT_NE(std::string::npos, thenD.out.find("(Shank diameter prior to threading: 0.5000in)"))
        << thenD.out;
    EXPECT_EQ(millimetres.out, back.out);
}

// A tool or thread no thread mill has is named by --check.
TEST(CliUnitsTest, shouldNameSizesNoThreadMillHas) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome large = RunProgram({"--set", "D=400", "--check"}, "C", folder);
    const Outcome inches =
        RunProgram({"--set", "Units=1", "--set", "toolD=13", "--check"}, "C", folder);
    const Outcome usual = RunProgram({"--set", "D=300", "--check"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(3, large.exitStatus) << large.err;
    EXPECT_NE(std::string::npos,
              large.err.find("check sizes-of-a-thread-mill: No thread mill is that large: the "
                             "thread diameter D 400 mm (beyond 300 mm)"))
        << large.err;
    EXPECT_NE(std::string::npos, inches.err.find("the tool diameter TD 13 in (beyond 12 in)"))
        << inches.err;
    EXPECT_EQ(std::string::npos, usual.err.find("sizes-of-a-thread-mill")) << usual.err;
}

// Cutting data with a header that starts the spindle without S: the feed is computed for a
// speed nothing sets. A feed that the program would write as F0.00 is named too.
TEST(CliCheckTest, shouldNameAFeedOfASpeedNothingSetsAndAFeedWrittenAsZero) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const std::vector<std::string> cutting = {"--set", "Teeth=3", "--set",  "Vc=120",
                                              "--set", "Fz=0.05", "--check"};
    std::vector<std::string> noSpeed = cutting;
    noSpeed.insert(noSpeed.end(), {"--set", "Header=G0 M3"});
    std::vector<std::string> withSpeed = cutting;
    withSpeed.insert(withSpeed.end(), {"--set", "Header=S6015 M3"});
    std::vector<std::string> startBlock = noSpeed;
    startBlock.insert(startBlock.end(), {"--set", "StartBlock=1", "--set", "toolN=1"});
    const Outcome unset = RunProgram(noSpeed, "C", folder);
    const Outcome set = RunProgram(withSpeed, "C", folder);
    const Outcome block = RunProgram(startBlock, "C", folder);
    const Outcome tinyFeed =
        RunProgram({"--set", "F=0.004", "--set", "Header=S1000 M3", "--check"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(3, unset.exitStatus) << unset.err;
    EXPECT_NE(std::string::npos,
              unset.err.find("check header-spindle-speed: The feed comes from the spindle speed "
                             "S6015 of the cutting data, and nothing in the program sets it"))
        << unset.err;
    EXPECT_EQ(std::string::npos, set.err.find("header-spindle-speed")) << set.err;
    EXPECT_EQ(std::string::npos, block.err.find("header-spindle-speed")) << block.err;
    EXPECT_EQ(3, tinyFeed.exitStatus) << tinyFeed.err;
    EXPECT_NE(std::string::npos, tinyFeed.err.find("check feed-positive: The feed rate F 0.004 "
                                                   "mm/min rounds to F0.00"))
        << tinyFeed.err;
}

// A signal that ends the run while --output is written leaves neither the output nor its
// temporary file behind.
class CliSignalTest : public testing::TestWithParam<int> {};

TEST_P(CliSignalTest, shouldRemoveTheTemporaryOutputFile) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    std::string holes;
    for (int i = 0; i < 10'000; ++i) {
        holes += std::to_string(i % 100) + "," + std::to_string(i / 100) + "\n";
    }
    WriteFile(folder / "holes.csv", holes);
    const fs::path output = folder / "out.ngc";
    std::vector<std::string> texts = {kProgram.string(), "--holes", (folder / "holes.csv").string(),
                                      "--output", output.string()};
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(0, posix_spawn(&child, kProgram.c_str(), &actions, nullptr, argv.data(), environ));
    posix_spawn_file_actions_destroy(&actions);
    // Once the temporary file is there, the program is writing it.
    const auto temporaryThere = [&] {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("out.ngc.")) {
                return true;
            }
        }
        return false;
    };
    int status = 0;
    bool ended = false;
    while (!temporaryThere()) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        std::this_thread::yield();
    }
    if (!ended) {
        kill(child, GetParam());
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    const bool leftBehind = temporaryThere();
    const bool outputThere = fs::exists(output);
    RemoveTempFolder(folder);
    ASSERT_FALSE(ended) << "the program ended before it was signalled";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam())
        << "it ends as the signal ends it";
    EXPECT_FALSE(leftBehind);
    EXPECT_FALSE(outputThere);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "terminate" : "interrupt");
                         });

// --set ThreadFit, which --help lists, sets the fit as --fit does.
TEST(CliSetTest, shouldTakeTheThreadFitAsAKey) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome set = RunProgram({"--set", "threadfit=2"}, "C", folder);
    const Outcome fit = RunProgram({"--fit", "2"}, "C", folder);
    const Outcome bad = RunProgram({"--set", "ThreadFit=7", "--strict"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(0, set.exitStatus) << set.err;
    EXPECT_EQ("", set.err);
    EXPECT_EQ(fit.out, set.out);
    EXPECT_EQ(2, bad.exitStatus);
    EXPECT_NE(std::string::npos, bad.err.find("ThreadFit=7 is not 0, 1, 2 or 3")) << bad.err;
}

// The messages name what is wrong: a cutting speed beyond any spindle is not a tool diameter
// of 0, and a feed per tooth so small that the feed would be written F0.00 stops the run.
TEST(CliMessagesTest, shouldNameTheCauseOfEachStop) {
    const fs::path folder = MakeTempFolder("spirocut-cli");
    ASSERT_FALSE(folder.empty());
    const Outcome fast = RunProgram({"--set", "Teeth=3", "--set", "Vc=1e300", "--set", "Fz=0.05",
                                     "--set", "StartBlock=1", "--set", "toolN=1"},
                                    "C", folder);
    const Outcome slow =
        RunProgram({"--set", "Teeth=3", "--set", "Vc=120", "--set", "Fz=1e-300"}, "C", folder);
    RemoveTempFolder(folder);
    EXPECT_EQ(1, fast.exitStatus);
    EXPECT_NE(std::string::npos, fast.err.find("check the cutting speed Vc")) << fast.err;
    EXPECT_EQ(std::string::npos, fast.err.find("must be above 0")) << fast.err;
    // A feed per tooth of 1e-300 gives a feed the program would write F0.00: the run stops
    // there, naming it, and no cutting time without its figure is written.
    EXPECT_EQ(1, slow.exitStatus) << slow.err;
    EXPECT_NE(std::string::npos, slow.err.find("written F0.00: a controller refuses a zero feed"))
        << slow.err;
    EXPECT_EQ(std::string::npos, slow.out.find("(Cutting time  at")) << slow.out;
}
