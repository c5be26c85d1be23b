#include "params/thread_callout.h"

#include "params/job_units.h"
#include "params/letter_case.h"
#include "params/number_text.h"
#include "params/quoted_text.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace spirocut {

namespace {

constexpr std::string_view kTimesSign = "\xC3\x97"; // U+00D7

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '-')) {
        text.remove_suffix(1);
    }
    return text;
}

// One spelling: "x" for the times sign, blanks for tabs, runs of blanks as one, none around
// a dash.
std::string Normalised(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (text.substr(i, kTimesSign.size()) == kTimesSign) {
            c = 'x';
            i += kTimesSign.size() - 1;
        } else if (c == '\t') {
            c = ' ';
        }
        if (c == ' ' && (result.empty() || result.back() == ' ' || result.back() == '-')) {
            continue;
        }
        if (c == '-' && !result.empty() && result.back() == ' ') {
            result.pop_back();
        }
        result.push_back(c);
    }
    while (!result.empty() && result.back() == ' ') {
        result.pop_back();
    }
    return result;
}

// A positive number of digits and at most one ".".
std::optional<double> PlainNumber(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
        text.find('.') != text.rfind('.') || text == ".") {
        return std::nullopt;
    }
    return ParseReal(text, '.');
}

struct ClassOf {
    ThreadKind kind = ThreadKind::External;
    Fit fit = Fit::ExactSize;
};

// A class as its system writes it: one digit and one letter, "6g", "7H" (ISO) or "2A", "3B"
// (Unified).
bool LooksLikeClass(std::string_view text) {
    return text.size() == 2 && IsDigit(text[0]) && IsAsciiLetter(text[1]);
}

bool IsUnifiedClass(std::string_view text) {
    return text.size() == 2 && (UpperLetter(text[1]) == 'A' || UpperLetter(text[1]) == 'B');
}

std::optional<ClassOf> IsoClass(std::string_view text) {
    if (text == "4h") {
        return ClassOf{ThreadKind::External, Fit::CloseFit};
    }
    if (text == "6g") {
        return ClassOf{ThreadKind::External, Fit::MediumFit};
    }
    if (text == "8g") {
        return ClassOf{ThreadKind::External, Fit::FreeFit};
    }
    if (text == "4H") {
        return ClassOf{ThreadKind::Internal, Fit::CloseFit};
    }
    if (text == "6H") {
        return ClassOf{ThreadKind::Internal, Fit::MediumFit};
    }
    if (text == "7H") {
        return ClassOf{ThreadKind::Internal, Fit::FreeFit};
    }
    return std::nullopt;
}

std::optional<ClassOf> UnifiedClass(std::string_view text) {
    if (!IsUnifiedClass(text) || text[0] < '1' || text[0] > '3') {
        return std::nullopt;
    }
    ClassOf result;
    result.kind = UpperLetter(text[1]) == 'B' ? ThreadKind::Internal : ThreadKind::External;
    result.fit = text[0] == '3' ? Fit::CloseFit : text[0] == '2' ? Fit::MediumFit : Fit::FreeFit;
    return result;
}

// The ISO part after "M": "12", "12x1.25", "16xPh3P1.5".
std::string ReadIso(std::string_view body, ThreadCallout& callout) {
    callout.standard = StandardKind::IsoMetric;
    const std::string upper = UpperText(body);
    const std::size_t times = upper.find('X');
    const std::string_view diameterText =
        std::string_view(body).substr(0, std::min(times, body.size()));
    const std::optional<double> diameter = PlainNumber(diameterText);
    if (!diameter) {
        return "the diameter " + QuotedText(diameterText) + " is not a number";
    }
    if (times == std::string::npos) {
        const std::optional<ThreadSize> size = ParseThreadSize("M" + std::string(diameterText));
        if (!size) {
            return "M" + std::string(diameterText) +
                   " is no ISO metric size of the table (M1 to M64)";
        }
        callout.diameter = size->diameter;
        callout.pitch = size->pitch;
        return "";
    }
    const std::string pitchPart = upper.substr(times + 1);
    double pitch = 0.0;
    double lead = 0.0;
    if (pitchPart.rfind("PH", 0) == 0) {
        const std::size_t p = pitchPart.find('P', 2);
        const std::optional<double> leadRead =
            PlainNumber(std::string_view(pitchPart).substr(2, p == std::string::npos ? p : p - 2));
        if (!leadRead) {
            return "the lead " + QuotedText(pitchPart.substr(0, p)) + " is not understood";
        }
        if (p == std::string::npos) {
            return "the lead " + QuotedText(pitchPart) + " needs its pitch: Ph3P1.5";
        }
        const std::optional<double> pitchRead =
            PlainNumber(std::string_view(pitchPart).substr(p + 1));
        if (!pitchRead) {
            return "the pitch " + QuotedText(pitchPart.substr(p)) + " is not understood";
        }
        lead = *leadRead;
        pitch = *pitchRead;
    } else {
        const std::optional<double> pitchRead = PlainNumber(pitchPart);
        if (!pitchRead) {
            // A pitch followed by more ("1.75-4h"): the part after the pitch is named.
            const std::string_view original = body.substr(times + 1);
            const std::size_t dash = original.find('-');
            if (dash != std::string_view::npos && dash > 0 &&
                PlainNumber(original.substr(0, dash))) {
                return QuotedText(original.substr(dash)) + " after the pitch " +
                       QuotedText(original.substr(0, dash)) + " is not understood";
            }
            return "the pitch " + QuotedText(original) + " is not understood";
        }
        pitch = *pitchRead;
        lead = pitch;
    }
    const std::optional<ThreadSize> size = FindThreadSize(*diameter, pitch);
    if (!size) {
        return "M" + FormatGeneral(*diameter, '.') + "x" + FormatGeneral(pitch, '.') +
               " is no ISO metric size of the table (M1 to M64)";
    }
    const double starts = std::round(lead / pitch);
    if (!(starts >= 1.0) || starts > 1000.0 || std::fabs(starts * pitch - lead) > 0.0005) {
        return "the lead Ph" + FormatGeneral(lead, '.') + " is not a whole number of pitches P" +
               FormatGeneral(pitch, '.');
    }
    callout.diameter = size->diameter;
    callout.pitch = size->pitch;
    callout.starts = static_cast<std::int32_t>(starts);
    return "";
}

// The Unified part: "1/4-20 UNC", "#10-32", "0.250-28 UNF".
std::string ReadUnified(std::string_view body, ThreadCallout& callout) {
    callout.standard = StandardKind::Unified;
    const std::size_t dash = body.find('-');
    if (dash == std::string_view::npos) {
        return "the size " + QuotedText(body) + " needs its threads per inch: 1/4-20 UNC";
    }
    const std::string_view sizeText = Trim(body.substr(0, dash));
    const std::optional<double> diameter = ParseUnifiedDiameter(sizeText);
    if (!diameter) {
        return "the size " + QuotedText(sizeText) + " is not understood (#10, 1/4, 1 1/8 or 0.250)";
    }
    const std::string_view rest = Trim(body.substr(dash + 1));
    std::size_t letters = 0;
    while (letters < rest.size() && !IsAsciiLetter(rest[letters])) {
        ++letters;
    }
    const std::string_view tpiText = Trim(rest.substr(0, letters));
    const std::string series = UpperText(Trim(rest.substr(letters)));
    const std::optional<double> tpi = PlainNumber(tpiText);
    if (!tpi) {
        return "the threads per inch " + QuotedText(tpiText) + " are not a number";
    }
    if (!series.empty() && series != "UNC" && series != "UNF" && series != "UNEF" &&
        series != "UN" && series != "8UN" && series != "8-UN") {
        return "the series " + QuotedText(series) + " is not understood (UNC, UNF, UNEF or UN)";
    }
    const std::optional<UnifiedSize> size = FindUnifiedSize(*diameter, *tpi);
    if (!size) {
        std::string known;
        for (const UnifiedSize& other : UnifiedSizes()) {
            if (std::fabs(other.diameter - *diameter) < 0.00005) {
                known += (known.empty() ? "" : ", ") + UnifiedSizeDesignation(other);
            }
        }
        return std::string(sizeText) + "-" + std::string(tpiText) +
               " is no size of the Unified standard series" +
               (known.empty() ? std::string(" (#0 to 6 inch)") : " (" + known + ")");
    }
    const std::string_view name = UnifiedSeriesName(size->series);
    if (!series.empty() && series != name &&
        !(size->series == UnifiedSeries::EightUn && (series == "8UN" || series == "8-UN"))) {
        return std::string(sizeText) + "-" + std::string(tpiText) + " is " + std::string(name) +
               ", not " + series;
    }
    callout.diameter = size->diameter;
    callout.pitch = UnifiedPitch(*size);
    return "";
}

// "M 12 x 1.5" is M12x1.5: an ISO designation has no blanks that mean anything.
std::string IsoCompact(std::string_view designation) {
    std::string line(designation);
    if (!line.empty() && UpperLetter(line[0]) == 'M') {
        std::erase(line, ' ');
    }
    return line;
}

// One standard's part of the callout grammar, and the words its messages use.
struct CalloutGrammar {
    StandardKind standard;
    LengthUnits units; // of its sizes
    // Whether a designation (its hand and class taken off) is written in this standard.
    bool (*claims)(std::string_view designation);
    // Reads the designation into the callout; why not, when it names no size of the table.
    std::string (*read)(std::string_view designation, ThreadCallout& callout);
    // The class as this standard writes it; empty for any other text.
    std::optional<ClassOf> (*readClass)(std::string_view text);
    // Whether a text has the shape of this standard's classes, a known one or not.
    bool (*classShape)(std::string_view text);
    const char* called;  // "an ISO": a thread of it in the size message
    const char* named;   // "an ISO metric": a thread or a class of it in the class message
    const char* example; // how a size of it is written
    const char* classes; // the classes it takes
};

// Every standard's grammar; a designation is read by the first that claims it.
const std::array kGrammars = {
    CalloutGrammar{StandardKind::IsoMetric, LengthUnits::Millimetres,
                   [](std::string_view designation) {
                       const std::string line = IsoCompact(designation);
                       return line.size() >= 2 && UpperLetter(line[0]) == 'M' &&
                              (IsDigit(line[1]) || line[1] == '.');
                   },
                   [](std::string_view designation, ThreadCallout& callout) {
                       return ReadIso(std::string_view(IsoCompact(designation)).substr(1), callout);
                   },
                   IsoClass, [](std::string_view text) { return !IsUnifiedClass(text); }, "an ISO",
                   "an ISO metric", "M12 or M12x1.25",
                   "4h, 6g or 8g (external), 4H, 6H or 7H (internal)"},
    CalloutGrammar{StandardKind::Unified, LengthUnits::Inches,
                   [](std::string_view designation) {
                       return !designation.empty() &&
                              (designation[0] == '#' || IsDigit(designation[0]) ||
                               designation[0] == '.');
                   },
                   ReadUnified, UnifiedClass, IsUnifiedClass, "a Unified", "a Unified",
                   "1/4-20 UNC", "1A, 2A or 3A (external), 1B, 2B or 3B (internal)"},
};

// "an ISO thread is written M12 or M12x1.25, a Unified one 1/4-20 UNC".
std::string WrittenAs() {
    std::string text;
    for (const CalloutGrammar& grammar : kGrammars) {
        text += text.empty() ? std::string(grammar.called) + " thread is written "
                             : ", " + std::string(grammar.called) + " one ";
        text += grammar.example;
    }
    return text;
}

// Why a class is not one of the grammar's: of another standard, or not understood.
std::string ClassRefused(const CalloutGrammar& grammar, const std::string& classText) {
    std::string why = " is not understood";
    for (const CalloutGrammar& other : kGrammars) {
        if (&other != &grammar && other.classShape(classText)) {
            why = " is " + std::string(other.named) + " class";
            break;
        }
    }
    return "the class " + QuotedText(classText) + why + "; " + grammar.named + " thread takes " +
           grammar.classes;
}

} // namespace

CalloutReading ParseThreadCallout(std::string_view text) {
    CalloutReading reading;
    std::string line = Normalised(text);
    ThreadCallout callout;
    const auto refuse = [&](const std::string& why) {
        reading.error = why;
        return reading;
    };
    if (line.empty()) {
        return refuse("the callout is empty");
    }
    // The hand at the end: "LH" or "RH".
    const std::string upper = UpperText(line);
    if (upper.size() >= 2 && (upper.ends_with("LH") || upper.ends_with("RH"))) {
        const std::size_t at = upper.size() - 2;
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '-' || IsDigit(line[at - 1])) {
            callout.hand = upper.ends_with("LH") ? ThreadHand::Left : ThreadHand::Right;
            line = std::string(Trim(std::string_view(line).substr(0, at)));
        }
    }
    // The class after the last dash.
    std::optional<std::string> classText;
    if (const std::size_t dash = line.rfind('-'); dash != std::string::npos) {
        const std::string_view tail = Trim(std::string_view(line).substr(dash + 1));
        if (LooksLikeClass(tail)) {
            classText = std::string(tail);
            line = std::string(Trim(std::string_view(line).substr(0, dash)));
        }
    }
    // A second class before it ("M12x1.75-4h-6g") is named with the one after it.
    if (classText) {
        if (const std::size_t dash = line.rfind('-'); dash != std::string::npos) {
            const std::string_view tail = Trim(std::string_view(line).substr(dash + 1));
            if (LooksLikeClass(tail) && line.find_first_of("xX") != std::string::npos &&
                line.find_first_of("xX") < dash) {
                return refuse("the callout has two classes, " + QuotedText(tail) + " and " +
                              QuotedText(*classText) + ": give one");
            }
        }
    }
    const CalloutGrammar* grammar = nullptr;
    for (const CalloutGrammar& candidate : kGrammars) {
        if (candidate.claims(line)) {
            grammar = &candidate;
            break;
        }
    }
    if (grammar == nullptr) {
        const std::string compact = IsoCompact(line);
        const std::size_t end = compact.find_first_of(" -");
        return refuse("the size " + QuotedText(compact.substr(0, end)) +
                      " is not understood: " + WrittenAs());
    }
    const std::string problem = grammar->read(line, callout);
    if (!problem.empty()) {
        return refuse(problem);
    }
    if (classText) {
        const std::optional<ClassOf> read = grammar->readClass(*classText);
        if (!read) {
            return refuse(ClassRefused(*grammar, *classText));
        }
        callout.kind = read->kind;
        callout.fit = read->fit;
    }
    reading.callout = callout;
    return reading;
}

void ApplyThreadCallout(const ThreadCallout& callout, JobParameters& job) {
    job.Standard = static_cast<std::int32_t>(callout.standard);
    job.N = callout.starts;
    job.Hand = callout.hand;
    if (callout.kind) {
        job.ThreadType = *callout.kind;
    }
    if (callout.fit) {
        job.ThreadFit = *callout.fit;
    }
    const double lead = callout.pitch * static_cast<double>(callout.starts);
    // The sizes of the callout's standard are in its units.
    LengthUnits units = LengthUnits::Millimetres;
    for (const CalloutGrammar& grammar : kGrammars) {
        if (grammar.standard == callout.standard) {
            units = grammar.units;
        }
    }
    job.D = ToJobUnits(job, callout.diameter, units);
    job.P = ToJobUnits(job, lead, units);
}

} // namespace spirocut
