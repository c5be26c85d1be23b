// spirocut-gcode: writes the program that the main window shows right after start-up, for
// scripts, batch jobs and CAM pipelines.

#include "gcode/line_sink.h"
#include "gcode/plausibility.h"
#include "gcode/regeneration.h"
#include "gcode/section_report.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_standard.h"
#include "params/atomic_file.h"
#include "params/controller_preset.h"
#include "params/decimal_separator.h"
#include "params/field_reading.h"
#include "params/file_system.h"
#include "params/hole_list.h"
#include "params/ini_document.h"
#include "params/job_fields.h"
#include "params/job_parameters.h"
#include "params/number_text.h"
#include "params/settings_file.h"
#include "params/size_tables.h"
#include "params/standard_registry.h"
#include "params/thread_callout.h"
#include "params/thread_sizes.h"
#include "params/tool_library.h"
#include "params/units_change.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace spirocut;

constexpr const char* kProgramName = "spirocut-gcode";

constexpr int kExitDone = 0;
constexpr int kExitRunStopped = 1;
constexpr int kExitBadRequest = 2;
constexpr int kExitChecksFired = 3;

// The help before and after the options that take a thread (UsageText puts them between).
constexpr std::string_view kUsageBeforeThreadOptions =
    // One line: a manual page made from this text (help2man) takes only the usage's first line
    // as its synopsis, and would start the description with the rest.
    "Usage: spirocut-gcode [--settings FILE] [--fit 0|1|2|3] [--decimal-separator C] "
    "[--output FILE] [--set KEY=VALUE]... [--size SIZE] [--thread CALLOUT] [--strict] "
    "[--check] [--as-cut] [--holes FILE.csv] [--tools FILE] [--tool NAME] [--help] [--version]\n"
    "\n"
    "Writes the G-code program for one thread, exactly as the main window shows it right\n"
    "after start-up, with CR LF after every line.\n"
    "\n"
    "  --settings FILE          the job: a settings file as the window stores it, or a\n"
    "                           job file (FILE.spirocut; without it, the values of a\n"
    "                           first start)\n"
    "  --fit 0|1|2|3            thread fit: 0 exact size (the default, or the job file's\n"
    "                           ThreadFit), 1 close fit 4h, 2 medium fit 6g, 3 free fit 8g\n"
    "                           (internal: 4H, 6H, 7H)\n"
    "  --holes FILE.csv         cut the thread in every hole of the file, in place of the\n"
    "                           job's [Holes]: one \"X,Y\" or \"X,Y,Z\" a line with \".\"\n"
    "                           decimals (Z is the hole's top; without it, CZ), a header\n"
    "                           line and # comments allowed; a malformed row is status 2\n"
    "                           and names its line, and so is a file without holes.\n"
    "                           HoleOrder and SafeZ below choose the order and the\n"
    "                           height of the moves between holes\n"
    "  --decimal-separator C    the decimal separator of the settings file and the program\n"
    "                           (one character; the default is the user's)\n"
    "  --output FILE            write the program to FILE instead of standard output\n"
    "  --set KEY=VALUE          set a settings key as if the file held the line KEY=VALUE\n"
    "                           (after the file is read; repeatable; letter case ignored);\n"
    "                           --set Units=N converts the job to those units as the Units\n"
    "                           menu does, and the --set lines after it are in them\n"
    "  --tools FILE             the tool library (default: Tools.ini beside the settings\n"
    "                           file of --settings, or beside the window's settings file\n"
    "                           when --settings names a job file or is not given)\n"
    "  --tool NAME              put the library's cutter NAME into the job: the values of\n"
    "                           its keys (a cutter's keys, below) and ToolName (after the\n"
    "                           file and --set, before --size; letter case ignored); an\n"
    "                           unknown name is status 2 and names the nearest ones; a\n"
    "                           value of the cutter that is not a number is named (status\n"
    "                           2 with --strict)\n";

constexpr std::string_view kUsageAfterThreadOptions =
    "  --strict                 a number that cannot be read is an error, not a warning\n"
    "  --check                  print every plausibility check that fires to standard\n"
    "                           error as \"check <id>: <message>\"\n"
    "  --as-cut                 print, instead of the program, the thread's section as the\n"
    "                           cutter's sweep cuts it: the pitch diameter planned and as\n"
    "                           cut, its limits, the major and minor diameters as cut, the\n"
    "                           flank's deviation, and CSV lines \"radius,half-width\n"
    "                           planned,half-width as cut\" (status 1 where no section is\n"
    "                           known)\n"
    "  --help                   show this text\n"
    "  --version                show the version\n"
    "\n"
    "Exit status: 0 the whole program was written; 1 the run stopped (the lines before the\n"
    "fault are written, the message goes to standard error) or the program cuts nothing;\n"
    "2 a bad option, an unknown key or size, a callout not understood, an unreadable\n"
    "settings file or number (with --strict) or an output that cannot be written (nothing\n"
    "is written); 3 the program was written but checks fired (only with --check).\n";

// The column the options' texts start in, and the longest line of the help.
constexpr std::size_t kOptionTextColumn = 27;
constexpr std::size_t kHelpWidth = 88;

// The text after an option's name, as many lines as it needs, each after the first starting
// in the options' column; a quoted example ("1/4-20 UNC-2B") stays on one line.
std::string WrappedOptionText(std::string_view text) {
    std::string wrapped;
    std::size_t column = kOptionTextColumn;
    while (!text.empty()) {
        std::size_t end = 0;
        bool quoted = false;
        while (end < text.size() && (quoted || text[end] != ' ')) {
            quoted = text[end] == '"' ? !quoted : quoted;
            ++end;
        }
        const std::string_view word = text.substr(0, end);
        const bool first = column == kOptionTextColumn;
        if (!first && column + 1 + word.size() > kHelpWidth) {
            wrapped += "\n" + std::string(kOptionTextColumn, ' ');
            column = kOptionTextColumn;
        } else if (!first) {
            wrapped += ' ';
            ++column;
        }
        wrapped += word;
        column += word.size();
        text.remove_prefix(end == text.size() ? end : end + 1);
    }
    return wrapped;
}

// What --size and --thread take, from the registry of standards: each standard's sizes and
// callouts.
std::string UsageText() {
    std::string sizes;
    std::string callouts;
    for (const StandardEntry* standard : Standards()) {
        if (!standard->sizeHelp.empty()) {
            sizes += (sizes.empty() ? "" : ", or ") + std::string(standard->sizeHelp);
        }
        if (!standard->calloutHelp.empty()) {
            callouts += (callouts.empty() ? "" : ", ") + std::string(standard->calloutHelp);
        }
    }
    const std::string size =
        WrappedOptionText(sizes + "; sets the standard, D and P = pitch x N in the job's units "
                                  "(after the file, --set and --tool)");
    const std::string thread = WrappedOptionText(
        "the thread as a drawing calls it out: " + callouts +
        "; sets the standard, D, P (the lead), N and the hand, and with a class the thread type "
        "and the fit (H or B internal, small letters or A external; after the file, --set and "
        "--fit; not with --size); a depth at the end sets L, in the size's unit: \"1/2-13 "
        "UNC-2B X .75 DP\" (also DEEP or DEPTH, or the depth sign U+21A7 before the length). A "
        "callout not understood is status 2");
    return std::string(kUsageBeforeThreadOptions) + "  --size SIZE              " + size +
           "\n  --thread CALLOUT         " + thread + "\n" + std::string(kUsageAfterThreadOptions);
}

// A key of the table of the job's fields: its section, its default and what it means.
std::string KeyText(const JobField& field) {
    const std::string defaultText =
        field.kind == FieldKind::Text           ? "\"" + std::string(field.storedText) + "\""
        : field.kind == FieldKind::OptionalReal ? std::string("empty")
        : field.kind == FieldKind::Real
            ? FormatGeneral(field.storedDefault, '.')
            : FormatInteger(static_cast<std::int32_t>(field.storedDefault));
    return "  [" + std::string(field.section) + "] " + std::string(field.key) + " (default " +
           defaultText + ")\n      " + FieldMeaning(field) + "\n";
}

// The keys of the settings file and of job files and the keys of a cutter, from the table of
// the job's fields.
std::string KeyList() {
    std::string text = "\nSettings keys (for --set and the settings file):\n";
    for (const JobField& field : JobFields()) {
        text += KeyText(field);
    }
    text += "  [Holes] Hole1, Hole2, ...\n      the holes, each \"X Y Z\" (see --holes)\n";
    text += "\nKeys a job file (FILE.spirocut) keeps besides:\n";
    for (const JobField& field : JobFileFields().subspan(JobFields().size())) {
        text += KeyText(field);
    }
    text += "\nA cutter's keys (the tool library's and --tool's):";
    for (const JobField* field : CutterFields()) {
        text += " " + std::string(field->key);
    }
    return text + "\n";
}

struct Options {
    std::optional<std::string> settings;
    // Without --fit: the job file's ThreadFit, else the exact size.
    std::optional<Fit> fit;
    std::optional<char> separator;
    std::optional<std::string> output;
    std::optional<std::string> holes;
    std::optional<std::string> tools;
    std::optional<std::string> tool;
    // The --set lines in their order: the row of the key and the value.
    std::vector<std::pair<const JobField*, std::string>> sets;
    std::optional<TableSize> size;
    std::optional<ThreadCallout> callout;
    bool strict = false;
    bool check = false;
    bool asCut = false;
    bool help = false;
    bool version = false;
};

// A request that cannot be carried out; the message names the problem in one line.
struct RequestError {
    std::string message;
};

constexpr std::size_t kNearestSizesNamed = 3;

// "unknown thread size 'M13'; the nearest sizes are M12x1.75, M14x2, M12x1.5"
std::string UnknownSizeMessage(std::string_view designation) {
    std::string message = "unknown thread size '" + std::string(designation) + "'";
    const bool metric = designation.find_first_of("#/-") == std::string_view::npos;
    const std::vector<ThreadSize> nearest =
        metric ? NearestThreadSizes(designation, kNearestSizesNamed) : std::vector<ThreadSize>{};
    for (std::size_t i = 0; i < nearest.size(); ++i) {
        message += (i == 0 ? "; the nearest sizes are " : ", ") + ThreadSizeDesignation(nearest[i]);
    }
    const bool unified = designation.find_first_of("#/-") != std::string_view::npos;
    if (unified) {
        message += "; Unified sizes are written as 1/4-20 UNC or #10-32 UNF, from #0 to 6 inch";
    } else if (nearest.empty()) {
        message += "; sizes are written as M12 or M12x1.25, from M1 to M64";
    }
    return message;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--version") {
            options.version = true;
            continue;
        }
        if (argument == "--as-cut") {
            options.asCut = true;
            continue;
        }
        if (argument == "--strict" || argument == "--check") {
            (argument == "--strict" ? options.strict : options.check) = true;
            continue;
        }
        std::string_view name = argument;
        std::optional<std::string_view> value;
        if (const std::size_t equals = argument.find('=');
            argument.substr(0, 2) == "--" && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const bool known = name == "--settings" || name == "--fit" ||
                           name == "--decimal-separator" || name == "--output" || name == "--set" ||
                           name == "--size" || name == "--holes" || name == "--tools" ||
                           name == "--tool" || name == "--thread";
        if (!known) {
            if (argument.substr(0, 1) == "-" && argument.size() > 1) {
                throw RequestError{"unknown option '" + std::string(argument) + "'"};
            }
            throw RequestError{"unexpected argument '" + std::string(argument) + "'"};
        }
        if (!value) {
            if (i + 1 >= argc) {
                throw RequestError{"option " + std::string(name) + " needs a value"};
            }
            value = argv[++i];
        }
        if (name == "--settings" || name == "--output" || name == "--holes" || name == "--tools") {
            if (value->empty()) {
                throw RequestError{"option " + std::string(name) + " needs a file name"};
            }
            (name == "--settings" ? options.settings
             : name == "--output" ? options.output
             : name == "--holes"  ? options.holes
                                  : options.tools) = std::string(*value);
        } else if (name == "--tool") {
            if (!IsUsableToolName(*value)) {
                throw RequestError{"option --tool needs a cutter's name, not '" +
                                   std::string(*value) + "'"};
            }
            options.tool = std::string(*value);
        } else if (name == "--fit") {
            if (value->size() != 1 || (*value)[0] < '0' || (*value)[0] > '3') {
                throw RequestError{"option --fit takes 0, 1, 2 or 3, not '" + std::string(*value) +
                                   "'"};
            }
            options.fit = static_cast<Fit>((*value)[0] - '0');
        } else if (name == "--size") {
            options.size = ParseAnySize(*value);
            if (!options.size) {
                throw RequestError{UnknownSizeMessage(*value)};
            }
        } else if (name == "--thread") {
            const CalloutReading reading = ParseThreadCallout(*value);
            if (!reading.callout) {
                throw RequestError{"thread callout '" + std::string(*value) +
                                   "' not understood: " + reading.error};
            }
            options.callout = reading.callout;
        } else if (name == "--set") {
            const std::size_t equals = value->find('=');
            if (equals == std::string_view::npos) {
                throw RequestError{"option --set takes KEY=VALUE, not '" + std::string(*value) +
                                   "'"};
            }
            const std::string_view key = value->substr(0, equals);
            const JobField* field = FindJobField(key);
            // The fit, which --help lists among the keys, is kept apart from the settings rows.
            const JobField* fitField = FindJobField(FieldMember(&JobParameters::ThreadFit));
            if (field == nullptr && fitField != nullptr && key.size() == kThreadFitKey.size() &&
                std::equal(key.begin(), key.end(), kThreadFitKey.begin(), [](char a, char b) {
                    const auto lower = [](char c) {
                        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                    };
                    return lower(a) == lower(b);
                })) {
                field = fitField;
            }
            if (field == nullptr) {
                throw RequestError{"unknown settings key '" + std::string(key) + "'"};
            }
            options.sets.emplace_back(field, std::string(value->substr(equals + 1)));
        } else {
            if (value->size() != 1 || !IsUsableDecimalSeparator((*value)[0])) {
                throw RequestError{"option --decimal-separator takes one character that is not "
                                   "a digit, a sign, an exponent letter or a blank, not '" +
                                   std::string(*value) + "'"};
            }
            options.separator = (*value)[0];
        }
    }
    if (options.callout && options.size) {
        throw RequestError{"options --thread and --size both set the thread; give one of them"};
    }
    return options;
}

// Why a settings file could not be read, in a few words.
std::string ReadProblem(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return "no such file";
    }
    if (S_ISDIR(status.st_mode)) {
        return "it is a folder";
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return "permission denied";
    }
    return "it cannot be read";
}

// The --output file. A regular file (or a new one) is replaced atomically, so that a failed
// run never leaves half a file; a device or a pipe (/dev/null, /dev/stdout, a FIFO) is written
// directly, since replacing it would put a plain file in its place.
class OutputFile {
public:
    static std::optional<OutputFile> Open(const std::string& fullPath) {
        OutputFile file;
        struct stat status {};
        if (::stat(fullPath.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            if (S_ISDIR(status.st_mode)) {
                return std::nullopt;
            }
            file.direct_ = ::open(fullPath.c_str(), O_WRONLY | O_CLOEXEC);
            if (file.direct_ < 0) {
                return std::nullopt;
            }
            return file;
        }
        file.replacement_ = std::make_unique<AtomicFile>(fullPath);
        if (file.replacement_->Open() != AtomicWriteResult::Written) {
            return std::nullopt;
        }
        return file;
    }

    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept
        : replacement_(std::move(other.replacement_)), direct_(std::exchange(other.direct_, -1)) {}
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() {
        if (direct_ >= 0) {
            ::close(direct_);
        }
    }

    // The temporary file of a replacement, empty for a file written directly.
    std::string TemporaryPath() const {
        return replacement_ ? replacement_->TemporaryPath() : std::string();
    }

    bool Write(std::string_view bytes) {
        if (replacement_) {
            return replacement_->Write(bytes);
        }
        while (!bytes.empty()) {
            const ssize_t written = ::write(direct_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // Puts the new file in place of the old one.
    bool Finish() {
        if (replacement_) {
            return replacement_->Commit() == AtomicWriteResult::Written;
        }
        const int fd = std::exchange(direct_, -1);
        return ::close(fd) == 0;
    }

private:
    std::unique_ptr<AtomicFile> replacement_;
    int direct_ = -1;
};

// Hands the program's bytes on in pieces of about 64 KiB; every line ends with CR LF.
class ChunkedSink final : public LineSink {
public:
    explicit ChunkedSink(std::function<bool(std::string_view)> write) : write_(std::move(write)) {
        buffer_.reserve(kChunkSize + 256);
    }

    void AppendLine(std::string_view line) override {
        buffer_.append(line);
        buffer_.append("\r\n");
        if (buffer_.size() >= kChunkSize) {
            Flush();
        }
    }

    // False once any write failed.
    bool Flush() {
        if (ok_ && !buffer_.empty()) {
            ok_ = write_(buffer_);
        }
        buffer_.clear();
        return ok_;
    }

private:
    static constexpr std::size_t kChunkSize = 65536;
    std::function<bool(std::string_view)> write_;
    std::string buffer_;
    bool ok_ = true;
};

// The temporary file of --output while it is written, for the handler of a signal that ends
// the program: it removes the file (unlink is safe in a signal handler) and then ends the
// program as the signal would have.
std::array<char, 4096> gTemporaryOutput{};

void RemoveTemporaryOutput(int signal) {
    if (gTemporaryOutput[0] != '\0') {
        ::unlink(gTemporaryOutput.data());
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Keeps the temporary file's path for the handler while it lives, and the handler on the
// signals that end the program.
class TemporaryOutputGuard {
public:
    explicit TemporaryOutputGuard(const std::string& path) {
        if (path.empty() || path.size() >= gTemporaryOutput.size()) {
            return;
        }
        std::copy(path.begin(), path.end(), gTemporaryOutput.begin());
        gTemporaryOutput[path.size()] = '\0';
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryOutput;
        sigemptyset(&action.sa_mask);
        for (const int signal : kEndingSignals) {
            ::sigaction(signal, &action, nullptr);
        }
    }
    ~TemporaryOutputGuard() { gTemporaryOutput[0] = '\0'; }
    TemporaryOutputGuard(const TemporaryOutputGuard&) = delete;
    TemporaryOutputGuard& operator=(const TemporaryOutputGuard&) = delete;
};

// Holds back the signals that end the program while it lives: one that comes between the
// temporary file's creation and its guard waits, and then finds the guard to remove the file.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : kEndingSignals) {
            sigaddset(&ending, signal);
        }
        ::sigprocmask(SIG_BLOCK, &ending, &previous_);
    }
    ~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_{};
};

void PrintError(std::string_view message) {
    std::string line = std::string(kProgramName) + ": " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// How a run ended: the message of a stop, or why nothing is cut.
struct RunOutcome {
    std::optional<std::string> stopped;
    std::optional<std::string> nothingCut;
};

// Why a job whose program holds no cutting move cuts nothing.
std::string NothingCutReason(const JobParameters& job) {
    if (job.N < 1) {
        return "the number of starts N is " + FormatInteger(job.N) +
               "; at least one start is needed";
    }
    if (job.P == 0.0) {
        return "the pitch P is 0";
    }
    return "the program has no cutting move";
}

// Runs the generator on the texts the window's start-up shows for the record; the record of
// what was written (its arcs, and what the controller checks need) is kept.
RunOutcome Generate(JobParameters& job, char separator, LineSink& sink, ProgramRecord& record,
                    std::optional<ProgramPlan>& plan) {
    FieldCorrections corrections;
    RunOutcome outcome;
    try {
        const ParameterTexts quoted =
            PrepareRegeneration(ShowParameters(job, separator), job, separator, corrections);
        // Planned once: the program and its checks read the same plan.
        plan.emplace(PlanProgram(job, quoted));
        // What the program leaves out of the job is said before its lines.
        for (const std::string& notice : plan->notices) {
            PrintError("note: " + notice);
        }
        WritePlannedProgram(*plan, sink, record);
    } catch (const GenerationError& error) {
        outcome.stopped = std::string(error.what());
        return outcome;
    }
    if (record.arcs == 0 && record.spiralLines == 0) {
        outcome.nothingCut = "nothing is cut: " + NothingCutReason(job);
    }
    return outcome;
}

// --as-cut: the section as cut of the job's plan on standard output instead of the program,
// and with --check the checks that fire on standard error. Status 1 where the plan holds no
// section (the message says why), 3 where checks fired.
int ReportSectionAsCut(JobParameters& job, char separator, bool check) {
    FieldCorrections corrections;
    std::optional<ProgramPlan> plan;
    try {
        const ParameterTexts quoted =
            PrepareRegeneration(ShowParameters(job, separator), job, separator, corrections);
        plan.emplace(PlanProgram(job, quoted));
    } catch (const GenerationError& error) {
        PrintError(error.what());
        return kExitRunStopped;
    }
    const std::vector<std::string> lines = SectionReportLines(job, plan->thread);
    if (lines.empty()) {
        PrintError("no section as cut: the thread's pitch, starts, tool or path leave no groove "
                   "to model" +
                   std::string(plan->thread.pathRadius.Faulted()
                                   ? " (" + plan->thread.pathRadius.FaultMessage() + ")"
                                   : ""));
        return kExitRunStopped;
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        PrintError("Unable to write to standard output");
        return kExitBadRequest;
    }
    bool fired = false;
    if (check) {
        for (const CheckResult& result : FiredChecks(job, plan->thread)) {
            const std::string line =
                "check " + std::string(result.id) + ": " + result.message + "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
            fired = true;
        }
        std::fflush(stderr);
    }
    return fired ? kExitChecksFired : kExitDone;
}

// A controller set on the command line sets the notation and codes it reads, as choosing it in
// the window does; a later --set of CentreType or Use G90.1 still changes them.
void SetPresetNotation(const JobField& controllerField, const std::string& value, char separator,
                       IniDocument& document) {
    JobParameters chosen = StoredDefaults();
    LoadStoredValue(controllerField, value, chosen, separator);
    if (!NotationOfPreset(chosen.Controller)) {
        return;
    }
    ApplyControllerPreset(chosen, chosen.Controller);
    for (const std::string_view key :
         {std::string_view("CentreType"), std::string_view("Use G90.1")}) {
        if (const JobField* field = FindJobField(key)) {
            document.Set(field->section, field->key, StoredValueText(*field, chosen, separator));
        }
    }
}

// --set Units=N converts the job to those units as the window's Units menu does: the lines
// read so far are the job's in its old units and are written again in the new ones, in their
// decimals (the --set lines after it are in the new units); a second change back, with the
// values the first gave, gives the values from before it. A value that names no units is set as it
// stands, and its warning names it.
std::string ConvertedUnitsText(const std::string& text, const std::string& value, char separator,
                               std::optional<UnitsChange>& last) {
    const JobField* unitsField = FindJobField("Units");
    JobParameters chosen = StoredDefaults();
    LoadStoredValue(*unitsField, value, chosen, separator);
    const std::optional<std::string> warning = StoredValueWarning(*unitsField, value, separator);
    IniDocument document(text);
    if (warning) {
        document.Set(unitsField->section, unitsField->key, OneLineText(value));
        return document.Text();
    }
    JobParameters job = StoredDefaults();
    LoadSettingsText(text, job, separator);
    ChangeJobUnits(job, static_cast<LengthUnits>(chosen.Units), last);
    return StoreSettingsText(text, job, separator);
}

// The tool library of the run: --tools, else Tools.ini beside the settings file of --settings,
// else beside the window's settings file.
std::string ToolLibraryPath(const Options& options) {
    if (options.tools) {
        return AbsolutePath(*options.tools);
    }
    if (options.settings && FileKindOfPath(*options.settings) == StoredFileKind::Settings) {
        return ToolLibraryPathBeside(AbsolutePath(*options.settings));
    }
    return ToolLibraryPathBeside(DefaultSettingsPath());
}

constexpr std::size_t kNearestToolsNamed = 3;

// Puts the cutter of --tool into the job; false (with the message printed) when the library
// cannot be read or holds no cutter of that name. Every value of the cutter that could not be
// read is told to warn, naming the cutter.
bool ApplyLibraryTool(const Options& options, char separator, JobParameters& job,
                      const std::function<void(const std::string&)>& warn) {
    const std::string path = ToolLibraryPath(options);
    std::vector<ToolEntry> tools;
    if (const std::string problem = LoadToolLibrary(path, separator, tools); !problem.empty()) {
        PrintError("cannot read the tool library " + path + ": " + problem);
        return false;
    }
    if (const ToolEntry* tool = FindTool(tools, *options.tool)) {
        for (const std::string& unread : tool->unread) {
            warn("the cutter '" + tool->name + "' in " + path + ": " + unread);
        }
        ApplyTool(*tool, job);
        return true;
    }
    std::string message = "unknown tool '" + *options.tool + "' in " + path;
    const std::vector<std::string> nearest =
        NearestToolNames(tools, *options.tool, kNearestToolsNamed);
    for (std::size_t i = 0; i < nearest.size(); ++i) {
        message += (i == 0 ? "; the nearest are '" : ", '") + nearest[i] + "'";
    }
    if (nearest.empty()) {
        message += ::access(path.c_str(), F_OK) == 0 ? ", which holds no cutters"
                                                     : ": there is no such file";
    }
    PrintError(message);
    return false;
}

// The settings: the file's lines (none without --settings) with the --set lines put in, then
// read as the window reads its file. Warns on every number that cannot be read; returns false
// when that is an error (--strict) or the file cannot be read.
bool ReadJob(const Options& options, char separator, JobParameters& job) {
    std::string contents;
    if (options.settings) {
        std::optional<std::string> text = ReadSettingsFileText(*options.settings);
        if (!text) {
            PrintError("cannot read the settings file " + AbsolutePath(*options.settings) + ": " +
                       ReadProblem(*options.settings));
            return false;
        }
        contents = std::move(*text);
    }
    const StoredFileKind kind =
        options.settings ? FileKindOfPath(*options.settings) : StoredFileKind::Settings;
    // The warnings on the values as they stood before a change of units rewrote them.
    std::vector<ValueWarning> warnings;
    if (!options.sets.empty()) {
        auto document = std::make_unique<IniDocument>(contents);
        std::optional<UnitsChange> lastUnitsChange;
        for (const auto& [field, value] : options.sets) {
            if (field->key == "Units") {
                const std::string text = document->Text();
                warnings = StoredValueWarnings(text, kind, separator);
                document = std::make_unique<IniDocument>(
                    ConvertedUnitsText(text, value, separator, lastUnitsChange));
                continue;
            }
            // A value stays on its key's line, as the store writes it.
            document->Set(field->section, field->key, OneLineText(value));
            if (field->kind == FieldKind::Controller8) {
                SetPresetNotation(*field, value, separator, *document);
            }
        }
        contents = document->Text();
    }
    LoadSettingsText(contents, job, separator);
    const IniDocument document(contents);
    bool readable = true;
    const auto warn = [&](const std::string& warning) {
        PrintError((options.strict ? "" : "warning: ") + warning);
        readable = false;
    };
    // Every value not read as written, and every key a job file lacks (a job file cut off
    // before a section would otherwise give another job without a word).
    for (ValueWarning& warning : StoredValueWarnings(contents, kind, separator)) {
        if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) {
            warnings.push_back(std::move(warning));
        }
    }
    for (const ValueWarning& warning : warnings) {
        warn(warning.message);
    }
    // The file's fit (a job file's warnings above already name an unreadable one); --fit
    // goes before it.
    job.ThreadFit = Fit::ExactSize;
    if (const auto fit = document.Get(kThreadFitSection, kThreadFitKey)) {
        if (const std::optional<Fit> read = ParseThreadFit(*fit)) {
            job.ThreadFit = *read;
        } else if (kind == StoredFileKind::Settings) {
            warn(std::string(kThreadFitKey) + "=" + std::string(*fit) +
                 " is not 0, 1, 2 or 3; 0 is used");
        }
    }
    if (options.fit) {
        job.ThreadFit = *options.fit;
    }
    if (options.tool && !ApplyLibraryTool(options, separator, job, warn)) {
        return false;
    }
    if (options.size) {
        options.size->table->apply(options.size->index, job);
    }
    if (options.callout) {
        ApplyThreadCallout(*options.callout, job);
    }
    // The holes of a CSV file replace the job's; a row without Z takes CZ.
    if (options.holes) {
        std::optional<std::string> text = ReadSettingsFileText(*options.holes);
        if (!text) {
            PrintError("cannot read the holes file " + AbsolutePath(*options.holes) + ": " +
                       ReadProblem(*options.holes));
            return false;
        }
        HoleListResult read = ReadHoleCsv(*text, job.CZ);
        // A file without a hole would cut the one thread at the job's centre instead.
        if (read.Ok() && read.holes.empty()) {
            read.error = std::string(kNoHolesMessage);
        }
        if (!read.Ok()) {
            PrintError("the holes file " + AbsolutePath(*options.holes) + ": " + read.error);
            return false;
        }
        job.Holes = std::move(read.holes);
    }
    return readable || !options.strict;
}

int Run(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const RequestError& error) {
        PrintError(error.message + " (see --help)");
        return kExitBadRequest;
    }
    if (options.version && !options.help) {
        const std::string_view version = "spirocut-gcode " SPIROCUT_VERSION "\n";
        std::fwrite(version.data(), 1, version.size(), stdout);
        return std::fflush(stdout) == 0 ? kExitDone : kExitBadRequest;
    }
    if (options.help) {
        const std::string usage = UsageText() + KeyList();
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return std::fflush(stdout) == 0 ? kExitDone : kExitBadRequest;
    }

    const char separator = options.separator ? *options.separator : CLibraryDecimalSeparator();
    JobParameters job = StoredDefaults();
    if (!ReadJob(options, separator, job)) {
        return kExitBadRequest;
    }
    // A thread its standard has not (a pipe thread of several starts, a class of another
    // standard) is refused before anything is written.
    if (const std::string why = StandardOf(job).JobRefusal(job); !why.empty()) {
        PrintError(why);
        return kExitBadRequest;
    }

    if (options.asCut) {
        return ReportSectionAsCut(job, separator, options.check);
    }

    RunOutcome stopped;
    ProgramRecord record;
    std::optional<ProgramPlan> plan;
    if (options.output) {
        const std::string fullPath = AbsolutePath(*options.output);
        std::optional<TemporaryOutputGuard> guard;
        std::optional<OutputFile> file = [&fullPath, &guard] {
            const EndingSignalsHeld held;
            std::optional<OutputFile> opened = OutputFile::Open(fullPath);
            if (opened) {
                guard.emplace(opened->TemporaryPath());
            }
            return opened;
        }();
        if (!file) {
            PrintError("Unable to write to " + fullPath);
            return kExitBadRequest;
        }
        ChunkedSink sink([&file](std::string_view bytes) { return file->Write(bytes); });
        {
            stopped = Generate(job, separator, sink, record, plan);
            if (!sink.Flush() || !file->Finish()) {
                PrintError("Unable to write to " + fullPath);
                return kExitBadRequest;
            }
        }
    } else {
        ChunkedSink sink([](std::string_view bytes) {
            return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        });
        stopped = Generate(job, separator, sink, record, plan);
        if (!sink.Flush() || std::fflush(stdout) != 0) {
            PrintError("Unable to write to standard output");
            return kExitBadRequest;
        }
    }
    bool checksFired = false;
    if (options.check) {
        for (const CheckResult& check :
             plan ? AllFiredChecks(*plan, record) : AllFiredChecks(job, record)) {
            const std::string line = "check " + std::string(check.id) + ": " + check.message + "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
            checksFired = true;
        }
        std::fflush(stderr);
    }
    if (stopped.stopped) {
        PrintError(*stopped.stopped);
        return kExitRunStopped;
    }
    if (stopped.nothingCut) {
        PrintError(*stopped.nothingCut);
        return kExitRunStopped;
    }
    return checksFired ? kExitChecksFired : kExitDone;
}

} // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit fails as on a full disk (status 2 and a message)
    // instead of ending the program unannounced.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        PrintError(error.what());
    } catch (...) {
        PrintError("unexpected failure");
    }
    return kExitRunStopped;
}
