#include "params/pipe_standards.h"

#include "params/callout_grammar.h"
#include "params/job_units.h"
#include "params/letter_case.h"
#include "params/number_text.h"
#include "params/pipe_sizes.h"
#include "params/size_tables.h"
#include "params/standard_registry.h"

#include <cmath>
#include <span>

namespace spirocut {

namespace {

// How close a job's D and pitch must be to a row's to be its size, mm.
constexpr double kSameSizeMillimetres = 0.0005;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanksAndDashes(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '-')) {
        text.remove_suffix(1);
    }
    return text;
}

// The text without blanks, in capitals: "g 1/2" is "G1/2".
std::string Compact(std::string_view text) {
    std::string compact;
    for (const char c : text) {
        if (c != ' ') {
            compact.push_back(UpperLetter(c));
        }
    }
    return compact;
}

// Whether a designation starts with the letters (letter case free) and a size after them,
// blanks between allowed: "G1/2", "g 3/4", "Rp 1".
bool StartsWithLetters(std::string_view designation, std::string_view letters) {
    const std::string compact = Compact(designation);
    return compact.size() > letters.size() && compact.starts_with(UpperText(letters)) &&
           IsDigit(compact[letters.size()]);
}

// A parallel pipe thread's series: its letters and its rows, millimetres.
template <typename Row> struct ParallelSeries {
    std::int32_t number;
    std::string_view letters; // "G", "Rp"
    std::span<const Row> (*rows)();
    double (*diameter)(const Row& row);
};

double Iso228Diameter(const Iso228Size& row) {
    return row.majorDiameter;
}

double Iso7Diameter(const Iso7Size& row) {
    return row.gaugeDiameter;
}

const ParallelSeries<Iso228Size> kG{kIso228Number, "G", Iso228Sizes, Iso228Diameter};
const ParallelSeries<Iso7Size> kRp{kIso7ParallelNumber, "Rp", Iso7Sizes, Iso7Diameter};

template <typename Row>
std::optional<std::size_t> SeriesSizeOf(const ParallelSeries<Row>& series,
                                        std::string_view designation) {
    const std::string compact = Compact(designation);
    const std::string letters = UpperText(series.letters);
    if (!compact.starts_with(letters)) {
        return std::nullopt;
    }
    const std::string_view size = std::string_view(compact).substr(letters.size());
    const std::span<const Row> rows = series.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (SameNominalSize(size, rows[i].size)) {
            return i;
        }
    }
    return std::nullopt;
}

template <typename Row>
void ApplySeriesSize(const ParallelSeries<Row>& series, std::size_t i, JobParameters& job) {
    const Row& row = series.rows()[i];
    const double pitch =
        ToJobUnits(job, PipePitchMillimetres(row.threadsPerInch), LengthUnits::Millimetres);
    job.Standard = series.number;
    job.D = ToJobUnits(job, series.diameter(row), LengthUnits::Millimetres);
    job.P = job.N >= 1 ? pitch * static_cast<double>(job.N) : pitch;
}

template <typename Row>
std::optional<std::size_t> SeriesJobSize(const ParallelSeries<Row>& series,
                                         const JobParameters& job) {
    if (StandardEntryOf(job).number != series.number) {
        return std::nullopt;
    }
    const double pitch = FromJobUnits(job, job.N >= 1 ? job.P / static_cast<double>(job.N) : job.P,
                                      LengthUnits::Millimetres);
    const double diameter = FromJobUnits(job, job.D, LengthUnits::Millimetres);
    const std::span<const Row> rows = series.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::fabs(series.diameter(rows[i]) - diameter) < kSameSizeMillimetres &&
            std::fabs(PipePitchMillimetres(rows[i].threadsPerInch) - pitch) <
                kSameSizeMillimetres) {
            return i;
        }
    }
    return std::nullopt;
}

// "1/2", "G1/2", "g 1": the filter begins the designation with or without its letters.
template <typename Row>
bool SeriesMatches(const ParallelSeries<Row>& series, std::size_t i, std::string_view filter) {
    const std::string wanted = Compact(filter);
    const std::string size = Compact(series.rows()[i].size);
    return (UpperText(series.letters) + size).starts_with(wanted) || size.starts_with(wanted);
}

template <typename Row> std::string SeriesName(const ParallelSeries<Row>& series, std::size_t i) {
    return std::string(series.letters) + " " + std::string(series.rows()[i].size);
}

const SizeTable kIso228Table{
    [] { return Iso228Sizes().size(); },
    [](std::size_t i) { return SeriesName(kG, i); },
    [](std::string_view text) { return SeriesSizeOf(kG, text); },
    [](std::size_t i, JobParameters& job) { ApplySeriesSize(kG, i, job); },
    [](const JobParameters& job) { return SeriesJobSize(kG, job); },
    [](std::size_t i, std::string_view filter) { return SeriesMatches(kG, i, filter); },
    [](std::size_t i) { return Iso228Sizes()[i].majorDiameter; },
    [](std::size_t i) { return PipePitchMillimetres(Iso228Sizes()[i].threadsPerInch); },
};

const SizeTable kIso7ParallelTable{
    [] { return Iso7Sizes().size(); },
    [](std::size_t i) { return SeriesName(kRp, i); },
    [](std::string_view text) { return SeriesSizeOf(kRp, text); },
    [](std::size_t i, JobParameters& job) { ApplySeriesSize(kRp, i, job); },
    [](const JobParameters& job) { return SeriesJobSize(kRp, job); },
    [](std::size_t i, std::string_view filter) { return SeriesMatches(kRp, i, filter); },
    [](std::size_t i) { return Iso7Sizes()[i].gaugeDiameter; },
    [](std::size_t i) { return PipePitchMillimetres(Iso7Sizes()[i].threadsPerInch); },
};

// The size after the letters and a class letter at its end: "1/2", "1/2 A", "1 1/4B".
struct SizeAndLetter {
    std::string_view size;
    std::string_view letter; // empty without one
};

SizeAndLetter SplitClassLetter(std::string_view rest) {
    SizeAndLetter parts{TrimBlanksAndDashes(rest), {}};
    if (!parts.size.empty() && IsAsciiLetter(parts.size.back())) {
        parts.letter = parts.size.substr(parts.size.size() - 1);
        parts.size = TrimBlanksAndDashes(parts.size.substr(0, parts.size.size() - 1));
    }
    return parts;
}

// The part of the designation after its letters, blanks before it left out.
std::string_view AfterLetters(std::string_view designation, std::size_t letters) {
    std::size_t at = 0;
    std::size_t seen = 0;
    while (at < designation.size() && seen < letters) {
        if (designation[at] != ' ') {
            ++seen;
        }
        ++at;
    }
    return TrimBlanksAndDashes(designation.substr(at));
}

template <typename Row>
std::string ReadSeriesSize(const ParallelSeries<Row>& series, const TypedText& source,
                           std::string_view size, std::string_view standardName,
                           ThreadCallout& callout) {
    const std::span<const Row> rows = series.rows();
    for (const Row& row : rows) {
        if (SameNominalSize(size, row.size)) {
            callout.diameter = series.diameter(row);
            callout.pitch = PipePitchMillimetres(row.threadsPerInch);
            return "";
        }
    }
    return "the size " + source.Quoted(size) + " is no " + std::string(standardName) + " size (" +
           std::string(series.letters) + " " + std::string(rows.front().size) + " to " +
           std::string(series.letters) + " " + std::string(rows.back().size) + ")";
}

// "G 1/2" internal, "G 1/2 A" and "G1/2 B" external.
std::string ReadIso228(const TypedText& source, std::string_view designation,
                       ThreadCallout& callout) {
    const SizeAndLetter parts = SplitClassLetter(AfterLetters(designation, 1));
    if (!parts.letter.empty() && UpperLetter(parts.letter[0]) != 'A' &&
        UpperLetter(parts.letter[0]) != 'B') {
        return "the class " + source.Quoted(parts.letter) +
               " is not understood; an ISO 228-1 thread takes A or B (external) or none "
               "(internal)";
    }
    const std::string problem = ReadSeriesSize(kG, source, parts.size, "ISO 228-1", callout);
    if (!problem.empty()) {
        return problem;
    }
    if (parts.letter.empty()) {
        callout.kind = ThreadKind::Internal;
        callout.fit = kPipeInternalClass;
    } else {
        callout.kind = ThreadKind::External;
        callout.fit = UpperLetter(parts.letter[0]) == 'A' ? kIso228ClassA : kIso228ClassB;
    }
    return "";
}

// "Rp 1/2": always internal.
std::string ReadIso7Parallel(const TypedText& source, std::string_view designation,
                             ThreadCallout& callout) {
    const SizeAndLetter parts = SplitClassLetter(AfterLetters(designation, 2));
    if (!parts.letter.empty()) {
        return "the class " + source.Quoted(parts.letter) +
               " is not understood; an Rp thread is internal and has one tolerance";
    }
    const std::string problem = ReadSeriesSize(kRp, source, parts.size, "ISO 7-1", callout);
    if (!problem.empty()) {
        return problem;
    }
    callout.kind = ThreadKind::Internal;
    callout.fit = kPipeInternalClass;
    return "";
}

// Their classes are read with the size; no class of the shape "6g" or "2B" is theirs.
std::optional<ClassOf> NoSeparateClass(std::string_view) {
    return std::nullopt;
}

bool NoClassShape(std::string_view) {
    return false;
}

const CalloutGrammar kIso228Grammar{
    [](std::string_view designation) { return StartsWithLetters(designation, "G"); },
    ReadIso228,
    NoSeparateClass,
    NoClassShape,
    "an ISO 228-1",
    "an ISO 228-1",
    "G 1/2",
    "A or B (external) or none (internal), written after the size: G 1/2 A"};

const CalloutGrammar kIso7ParallelGrammar{
    [](std::string_view designation) { return StartsWithLetters(designation, "Rp"); },
    ReadIso7Parallel,
    NoSeparateClass,
    NoClassShape,
    "an ISO 7-1",
    "an ISO 7-1 parallel",
    "Rp 1/2",
    "no class: Rp is internal with one tolerance"};

// The taper series a table or a grammar stands for: NPT and NPTF share the rows of
// ASME B1.20.1, R and Rc those of ISO 7-1.
enum class TaperTable : std::uint8_t { Npt, Nptf, Iso7 };

std::size_t TaperRowCount(TaperTable table) {
    return table == TaperTable::Iso7 ? Iso7Sizes().size() : NptSizes().size();
}

std::string_view TaperRowSize(TaperTable table, std::size_t i) {
    return table == TaperTable::Iso7 ? Iso7Sizes()[i].size : NptSizes()[i].size;
}

double TaperRowDiameter(TaperTable table, std::size_t i) {
    return table == TaperTable::Iso7 ? Iso7Sizes()[i].gaugeDiameter : NptSizes()[i].diameter;
}

double TaperRowPitch(TaperTable table, std::size_t i) {
    return table == TaperTable::Iso7 ? PipePitchMillimetres(Iso7Sizes()[i].threadsPerInch)
                                     : PipePitchInches(NptSizes()[i].threadsPerInch);
}

LengthUnits TaperUnits(TaperTable table) {
    return table == TaperTable::Iso7 ? LengthUnits::Millimetres : LengthUnits::Inches;
}

std::int32_t TaperNumber(TaperTable table) {
    switch (table) {
    case TaperTable::Npt:
        return kNptNumber;
    case TaperTable::Nptf:
        return kNptfNumber;
    case TaperTable::Iso7:
        break;
    }
    return kIso7TaperNumber;
}

// Whether a reading of a callout belongs to the table's series.
bool OfTable(TaperTable table, TaperSeries series) {
    switch (table) {
    case TaperTable::Npt:
        return series == TaperSeries::Npt;
    case TaperTable::Nptf:
        return series == TaperSeries::Nptf;
    case TaperTable::Iso7:
        break;
    }
    return series == TaperSeries::R || series == TaperSeries::Rc;
}

// "1/2-14 NPT", "3/4-14 NPTF", "R/Rc 1/2".
std::string TaperName(TaperTable table, std::size_t i) {
    const std::string size(TaperRowSize(table, i));
    if (table == TaperTable::Iso7) {
        return "R/Rc " + size;
    }
    return size + "-" + FormatGeneral(NptSizes()[i].threadsPerInch, '.') +
           (table == TaperTable::Nptf ? " NPTF" : " NPT");
}

std::optional<std::size_t> TaperSizeOf(TaperTable table, std::string_view designation) {
    const TaperCalloutReading reading = ParseTaperCallout(designation);
    if (!reading.callout || !OfTable(table, reading.callout->series)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < TaperRowCount(table); ++i) {
        if (SameNominalSize(reading.callout->size, TaperRowSize(table, i))) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<double> DefaultLength(TaperTable table, double diameter, double pitch,
                                    bool internal) {
    return table == TaperTable::Iso7 ? Iso7TaperDefaultLength(diameter, pitch, internal)
                                     : NptDefaultLength(diameter, pitch, internal);
}

// A taper's size: the standard, D and P, and the length it has without another given. The fit
// stays as it is: a class of another standard is refused with the job, not put aside.
void ApplyTaperSize(TaperTable table, std::size_t i, JobParameters& job) {
    const LengthUnits units = TaperUnits(table);
    const double pitch = ToJobUnits(job, TaperRowPitch(table, i), units);
    job.Standard = TaperNumber(table);
    job.D = ToJobUnits(job, TaperRowDiameter(table, i), units);
    job.P = job.N >= 1 ? pitch * static_cast<double>(job.N) : pitch;
    if (const std::optional<double> length = DefaultLength(
            table, TaperRowDiameter(table, i), TaperRowPitch(table, i), IsInternal(job))) {
        job.L = ToJobUnits(job, *length, units);
    }
}

std::optional<std::size_t> TaperJobSize(TaperTable table, const JobParameters& job) {
    if (StandardEntryOf(job).number != TaperNumber(table)) {
        return std::nullopt;
    }
    const LengthUnits units = TaperUnits(table);
    const double same = units == LengthUnits::Inches ? kSameSizeMillimetres / kMillimetresPerInch
                                                     : kSameSizeMillimetres;
    const double pitch =
        FromJobUnits(job, job.N >= 1 ? job.P / static_cast<double>(job.N) : job.P, units);
    const double diameter = FromJobUnits(job, job.D, units);
    for (std::size_t i = 0; i < TaperRowCount(table); ++i) {
        if (std::fabs(TaperRowDiameter(table, i) - diameter) < same &&
            std::fabs(TaperRowPitch(table, i) - pitch) < same) {
            return i;
        }
    }
    return std::nullopt;
}

// "1/2", "1/2-14", "R1/2", "rc 1": the filter begins the name, or the size alone.
bool TaperMatches(TaperTable table, std::size_t i, std::string_view filter) {
    const std::string wanted = Compact(filter);
    const std::string size = Compact(TaperRowSize(table, i));
    if (table == TaperTable::Iso7) {
        return ("R" + size).starts_with(wanted) || ("RC" + size).starts_with(wanted) ||
               size.starts_with(wanted);
    }
    return Compact(TaperName(table, i)).starts_with(wanted) || size.starts_with(wanted);
}

template <TaperTable table> SizeTable MakeTaperTable() {
    return SizeTable{
        [] { return TaperRowCount(table); },
        [](std::size_t i) { return TaperName(table, i); },
        [](std::string_view text) { return TaperSizeOf(table, text); },
        [](std::size_t i, JobParameters& job) { ApplyTaperSize(table, i, job); },
        [](const JobParameters& job) { return TaperJobSize(table, job); },
        [](std::size_t i, std::string_view filter) { return TaperMatches(table, i, filter); },
        [](std::size_t i) { return TaperRowDiameter(table, i); },
        [](std::size_t i) { return TaperRowPitch(table, i); },
    };
}

const SizeTable kNptTable = MakeTaperTable<TaperTable::Npt>();
const SizeTable kNptfTable = MakeTaperTable<TaperTable::Nptf>();
const SizeTable kIso7TaperTable = MakeTaperTable<TaperTable::Iso7>();

// The NPT series a designation ends with: "NPT" or "NPTF", letter case free; empty for none.
std::string NptSeriesOf(std::string_view designation) {
    const std::string compact = Compact(designation);
    if (compact.empty() || !IsDigit(compact.front())) {
        return "";
    }
    if (compact.ends_with("NPTF")) {
        return "NPTF";
    }
    return compact.ends_with("NPT") ? "NPT" : "";
}

bool ClaimsIso7Taper(std::string_view designation) {
    return StartsWithLetters(designation, "Rc") ||
           (StartsWithLetters(designation, "R") && !StartsWithLetters(designation, "Rp"));
}

// Reads a taper callout of the grammar's series: the size, and the kind where the letters give
// it; the fit is the exact size, a taper having no class.
std::string ReadTaper(TaperTable table, std::string_view designation, ThreadCallout& callout) {
    const TaperCalloutReading reading = ParseTaperCallout(designation);
    if (!reading.callout) {
        return reading.error;
    }
    if (!OfTable(table, reading.callout->series)) {
        return "the callout is no " + std::string(table == TaperTable::Nptf ? "NPTF" : "NPT") +
               " callout";
    }
    callout.diameter = reading.callout->diameter;
    callout.pitch = reading.callout->pitch;
    callout.kind = reading.callout->kind;
    callout.fit = Fit::ExactSize;
    return "";
}

const CalloutGrammar kNptGrammar{
    [](std::string_view designation) { return NptSeriesOf(designation) == "NPT"; },
    [](const TypedText&, std::string_view designation, ThreadCallout& callout) {
        return ReadTaper(TaperTable::Npt, designation, callout);
    },
    NoSeparateClass,
    NoClassShape,
    "an NPT",
    "an NPT",
    "1/2-14 NPT",
    "no class: a taper's fit is where it sits along the axis",
    true};

const CalloutGrammar kNptfGrammar{
    [](std::string_view designation) { return NptSeriesOf(designation) == "NPTF"; },
    [](const TypedText&, std::string_view designation, ThreadCallout& callout) {
        return ReadTaper(TaperTable::Nptf, designation, callout);
    },
    NoSeparateClass,
    NoClassShape,
    "an NPTF",
    "an NPTF",
    "3/4 NPTF",
    "no class: a taper's fit is where it sits along the axis",
    true};

const CalloutGrammar kIso7TaperGrammar{
    ClaimsIso7Taper,
    [](const TypedText&, std::string_view designation, ThreadCallout& callout) {
        return ReadTaper(TaperTable::Iso7, designation, callout);
    },
    NoSeparateClass,
    NoClassShape,
    "an ISO 7-1 taper",
    "an ISO 7-1 taper",
    "R 1/2 or Rc 3/4",
    "no class: R is external and Rc internal",
    true};

} // namespace

const SizeTable& Iso228SizeTable() {
    return kIso228Table;
}

const SizeTable& Iso7ParallelSizeTable() {
    return kIso7ParallelTable;
}

const CalloutGrammar& Iso228Callout() {
    return kIso228Grammar;
}

const CalloutGrammar& Iso7ParallelCallout() {
    return kIso7ParallelGrammar;
}

const char* Iso228ClassName(Fit fit, bool internal) {
    if (internal) {
        return fit == kPipeInternalClass ? "tolerance class" : "";
    }
    return fit == kIso228ClassA ? "class A" : fit == kIso228ClassB ? "class B" : "";
}

const char* Iso7ParallelClassName(Fit fit, bool internal) {
    return internal && fit == kPipeInternalClass ? "Rp tolerance" : "";
}

std::string Iso228CalloutOf(const JobParameters& job) {
    const std::optional<std::size_t> size = SeriesJobSize(kG, job);
    if (!size) {
        return "";
    }
    const std::string name = SeriesName(kG, *size);
    if (IsInternal(job)) {
        return name;
    }
    return job.ThreadFit == kIso228ClassA   ? name + " A"
           : job.ThreadFit == kIso228ClassB ? name + " B"
                                            : name;
}

std::string Iso7ParallelCalloutOf(const JobParameters& job) {
    const std::optional<std::size_t> size = SeriesJobSize(kRp, job);
    return size ? SeriesName(kRp, *size) : std::string();
}

const SizeTable& NptSizeTable() {
    return kNptTable;
}

const SizeTable& NptfSizeTable() {
    return kNptfTable;
}

const SizeTable& Iso7TaperSizeTable() {
    return kIso7TaperTable;
}

const CalloutGrammar& NptCallout() {
    return kNptGrammar;
}

const CalloutGrammar& NptfCallout() {
    return kNptfGrammar;
}

const CalloutGrammar& Iso7TaperCallout() {
    return kIso7TaperGrammar;
}

const char* TaperClassName(Fit, bool) {
    return "";
}

std::optional<double> NptDefaultLength(double diameter, double pitch, bool internal) {
    const double same = kSameSizeMillimetres / kMillimetresPerInch;
    for (const NptSize& row : NptSizes()) {
        if (std::fabs(row.diameter - diameter) < same &&
            std::fabs(PipePitchInches(row.threadsPerInch) - pitch) < same) {
            return internal ? row.l1 + row.l3 : row.l2;
        }
    }
    return std::nullopt;
}

std::optional<double> Iso7TaperDefaultLength(double diameter, double pitch, bool internal) {
    for (const Iso7Size& row : Iso7Sizes()) {
        if (std::fabs(row.gaugeDiameter - diameter) < kSameSizeMillimetres &&
            std::fabs(PipePitchMillimetres(row.threadsPerInch) - pitch) < kSameSizeMillimetres) {
            return internal ? row.usefulLengthMax : row.usefulLength;
        }
    }
    return std::nullopt;
}

TaperCalloutReading ParseTaperCallout(std::string_view text) {
    TaperCalloutReading reading;
    const TypedText source(text);
    const std::string_view line = source.Text();
    if (line.empty()) {
        reading.error = "the callout is empty";
        return reading;
    }
    TaperCallout callout;
    const std::string upper = UpperText(line);
    // ISO 7-1: "R 1/2", "R1/2" external, "Rc 3/4" internal.
    if (StartsWithLetters(line, "Rc") || StartsWithLetters(line, "R")) {
        const bool internal = StartsWithLetters(line, "Rc");
        const std::string_view size = AfterLetters(line, internal ? 2 : 1);
        const Iso7Size* row = FindIso7Size(size);
        if (row == nullptr) {
            reading.error = "the size " + source.Quoted(size) + " is no ISO 7-1 size (" +
                            (internal ? "Rc" : "R") + " 1/16 to " + (internal ? "Rc" : "R") + " 4)";
            return reading;
        }
        callout.series = internal ? TaperSeries::Rc : TaperSeries::R;
        callout.size = row->size;
        callout.diameter = row->gaugeDiameter;
        callout.pitch = PipePitchMillimetres(row->threadsPerInch);
        callout.kind = internal ? ThreadKind::Internal : ThreadKind::External;
        reading.callout = callout;
        return reading;
    }
    // NPT: "1/2-14 NPT", "1/2 NPT", "3/4 NPTF"; the threads per inch, when given, must be the
    // size's.
    const std::size_t series = upper.rfind("NPT");
    if (series == std::string::npos || !IsDigit(upper.front())) {
        reading.error = "the callout " + source.Quoted(line) +
                        " is not understood: a taper pipe thread is written 1/2-14 NPT, "
                        "3/4 NPTF, R 1/2 or Rc 3/4";
        return reading;
    }
    const std::string_view seriesText = TrimBlanksAndDashes(line.substr(series));
    const std::string seriesUpper = UpperText(seriesText);
    if (seriesUpper != "NPT" && seriesUpper != "NPTF") {
        reading.error =
            "the series " + source.Quoted(seriesText) + " is not understood (NPT or NPTF)";
        return reading;
    }
    std::string_view sizeText = TrimBlanksAndDashes(line.substr(0, series));
    std::string_view tpiText;
    // The threads per inch after the last dash: "1/2-14"; a dash inside the size ("1-1/4")
    // is followed by a fraction.
    if (const std::size_t dash = sizeText.rfind('-');
        dash != std::string_view::npos &&
        sizeText.substr(dash).find('/') == std::string_view::npos) {
        tpiText = TrimBlanksAndDashes(sizeText.substr(dash + 1));
        sizeText = TrimBlanksAndDashes(sizeText.substr(0, dash));
    }
    const NptSize* row = FindNptSize(sizeText);
    if (row == nullptr) {
        reading.error = "the size " + source.Quoted(sizeText) + " is no NPT size (1/16 to 4)";
        return reading;
    }
    if (!tpiText.empty()) {
        const std::optional<double> tpi = CalloutNumber(tpiText);
        if (!tpi || *tpi != row->threadsPerInch) {
            reading.error = "the threads per inch " + source.Quoted(tpiText) +
                            " are not those of " + std::string(row->size) + " NPT";
            return reading;
        }
    }
    callout.series = seriesUpper == "NPTF" ? TaperSeries::Nptf : TaperSeries::Npt;
    callout.size = row->size;
    callout.diameter = row->diameter;
    callout.pitch = PipePitchInches(row->threadsPerInch);
    reading.callout = callout;
    return reading;
}

} // namespace spirocut
