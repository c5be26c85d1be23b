// spirocut-gcode: writes the program that the main window shows right after start-up, for
// scripts, batch jobs and CAM pipelines.

#include "gcode/line_sink.h"
#include "gcode/regeneration.h"
#include "gcode/thread_geometry.h"
#include "params/atomic_file.h"
#include "params/decimal_separator.h"
#include "params/file_system.h"
#include "params/job_parameters.h"
#include "params/settings_file.h"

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

namespace {

using namespace spirocut;

constexpr const char* kProgramName = "spirocut-gcode";

constexpr int kExitDone = 0;
constexpr int kExitRunStopped = 1;
constexpr int kExitBadRequest = 2;

constexpr std::string_view kUsage =
    "Usage: spirocut-gcode [--settings FILE] [--fit 0|1|2|3] [--decimal-separator C]\n"
    "                      [--output FILE]\n"
    "\n"
    "Writes the G-code program for one thread, exactly as the main window shows it right\n"
    "after start-up, with CR LF after every line.\n"
    "\n"
    "  --settings FILE          the job: a settings file as the window stores it\n"
    "                           (without it, the values of a first start)\n"
    "  --fit 0|1|2|3            thread fit: 0 exact size (the default), 1 close fit 4h,\n"
    "                           2 medium fit 6g, 3 free fit 8g (internal: 4H, 6H, 7H)\n"
    "  --decimal-separator C    the decimal separator of the settings file and the program\n"
    "                           (one character; the default is the user's)\n"
    "  --output FILE            write the program to FILE instead of standard output\n"
    "  --help                   show this text\n"
    "\n"
    "Settings file keys beyond the input fields and the arc options:\n"
    "  [Machining] ThreadType   0 an external thread: a bolt or stud (the default);\n"
    "                           1 an internal thread: a tapped hole or nut\n"
    "  [Machining] Hand         0 a right-hand thread (the default); 1 a left-hand thread\n"
    "  [Machining] Direction    0 climb milling (the default); 1 conventional milling\n"
    "  [Machining] RadialPasses 1 to 50 radial passes sharing the depth (default 1)\n"
    "  [Machining] SpringPass   1 repeats the last pass once more (default 0)\n"
    "  [Machining] FitTarget    0 to 100: % of the way into the pitch-diameter tolerance\n"
    "                           the path aims at (default 0, the maximum-material limit)\n"
    "\n"
    "Exit status: 0 the whole program was written; 1 the run stopped (the lines before the\n"
    "fault are written, the message goes to standard error); 2 a bad option, an unreadable\n"
    "settings file or an output that cannot be written (nothing is written).\n";

struct Options {
    std::optional<std::string> settings;
    Fit fit = Fit::ExactSize;
    std::optional<char> separator;
    std::optional<std::string> output;
    bool help = false;
};

// A request that cannot be carried out; the message names the problem in one line.
struct RequestError {
    std::string message;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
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
                           name == "--decimal-separator" || name == "--output";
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
        if (name == "--settings" || name == "--output") {
            if (value->empty()) {
                throw RequestError{"option " + std::string(name) + " needs a file name"};
            }
            (name == "--settings" ? options.settings : options.output) = std::string(*value);
        } else if (name == "--fit") {
            if (value->size() != 1 || (*value)[0] < '0' || (*value)[0] > '3') {
                throw RequestError{"option --fit takes 0, 1, 2 or 3, not '" + std::string(*value) +
                                   "'"};
            }
            options.fit = static_cast<Fit>((*value)[0] - '0');
        } else {
            if (value->size() != 1 || !IsUsableDecimalSeparator((*value)[0])) {
                throw RequestError{"option --decimal-separator takes one character that is not "
                                   "a digit, a sign, an exponent letter or a blank, not '" +
                                   std::string(*value) + "'"};
            }
            options.separator = (*value)[0];
        }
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

void PrintError(std::string_view message) {
    std::string line = std::string(kProgramName) + ": " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Runs the generator on the texts the window's start-up shows for the record; returns the
// message of a stopped run.
std::optional<std::string> Generate(JobParameters& job, char separator, LineSink& sink) {
    FieldCorrections corrections;
    try {
        RegenerateProgram(ShowParameters(job, separator), job, separator, sink, corrections);
    } catch (const GenerationError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

int Run(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const RequestError& error) {
        PrintError(error.message + " (see --help)");
        return kExitBadRequest;
    }
    if (options.help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return std::fflush(stdout) == 0 ? kExitDone : kExitBadRequest;
    }

    const char separator = options.separator ? *options.separator : CLibraryDecimalSeparator();
    JobParameters job = StoredDefaults();
    if (options.settings && !LoadSettings(*options.settings, job, separator)) {
        PrintError("cannot read the settings file " + AbsolutePath(*options.settings) + ": " +
                   ReadProblem(*options.settings));
        return kExitBadRequest;
    }
    job.ThreadFit = options.fit;

    std::optional<std::string> stopped;
    if (options.output) {
        const std::string fullPath = AbsolutePath(*options.output);
        std::optional<OutputFile> file = OutputFile::Open(fullPath);
        if (!file) {
            PrintError("Unable to write to " + fullPath);
            return kExitBadRequest;
        }
        ChunkedSink sink([&file](std::string_view bytes) { return file->Write(bytes); });
        stopped = Generate(job, separator, sink);
        if (!sink.Flush() || !file->Finish()) {
            PrintError("Unable to write to " + fullPath);
            return kExitBadRequest;
        }
    } else {
        ChunkedSink sink([](std::string_view bytes) {
            return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        });
        stopped = Generate(job, separator, sink);
        if (!sink.Flush() || std::fflush(stdout) != 0) {
            PrintError("Unable to write to standard output");
            return kExitBadRequest;
        }
    }
    if (stopped) {
        PrintError(*stopped);
        return kExitRunStopped;
    }
    return kExitDone;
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
