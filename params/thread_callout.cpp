#include "params/thread_callout.h"

#include "params/callout_grammar.h"

#include "params/job_units.h"
#include "params/letter_case.h"
#include "params/number_text.h"
#include "params/quoted_text.h"
#include "params/standard_registry.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace spirocut {

namespace {

constexpr std::string_view kTimesSign = "\xC3\x97";     // U+00D7
constexpr std::string_view kDepthSign = "\xE2\x86\xA7"; // U+21A7, the drawing's depth symbol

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

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<double> PlainNumber(std::string_view text) {
    return CalloutNumber(text);
}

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

// The ISO part after "M": "12", "12x1.25", "16xPh3P1.5"; body is a part of source's text.
std::string ReadIso(const TypedText& source, std::string_view body, ThreadCallout& callout) {
    const std::size_t times = UpperText(body).find('X');
    const std::string_view diameterText = body.substr(0, std::min(times, body.size()));
    const std::optional<double> diameter = PlainNumber(diameterText);
    if (!diameter) {
        return "the diameter " + source.Quoted(diameterText) + " is not a number";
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
    const std::string_view pitchPart = body.substr(times + 1);
    const std::string pitchUpper = UpperText(pitchPart);
    double pitch = 0.0;
    double lead = 0.0;
    if (pitchUpper.rfind("PH", 0) == 0) {
        const std::size_t p = pitchUpper.find('P', 2);
        const std::optional<double> leadRead =
            PlainNumber(pitchPart.substr(2, p == std::string::npos ? p : p - 2));
        if (!leadRead) {
            return "the lead " + source.Quoted(pitchPart.substr(0, p)) + " is not understood";
        }
        if (p == std::string::npos) {
            return "the lead " + source.Quoted(pitchPart) + " needs its pitch: Ph3P1.5";
        }
        const std::optional<double> pitchRead = PlainNumber(pitchPart.substr(p + 1));
        if (!pitchRead) {
            return "the pitch " + source.Quoted(pitchPart.substr(p)) + " is not understood";
        }
        lead = *leadRead;
        pitch = *pitchRead;
    } else {
        const std::optional<double> pitchRead = PlainNumber(pitchPart);
        if (!pitchRead) {
            // A pitch followed by more ("1.75-4h"): the part after the pitch is named.
            const std::size_t dash = pitchPart.find('-');
            if (dash != std::string_view::npos && dash > 0 &&
                PlainNumber(pitchPart.substr(0, dash))) {
                return source.Quoted(pitchPart.substr(dash)) + " after the pitch " +
                       source.Quoted(pitchPart.substr(0, dash)) + " is not understood";
            }
            return "the pitch " + source.Quoted(pitchPart) + " is not understood";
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

// The Unified part: "1/4-20 UNC", "#10-32", "0.250-28 UNF"; body is a part of source's text.
std::string ReadUnified(const TypedText& source, std::string_view body, ThreadCallout& callout) {
    const std::size_t dash = body.find('-');
    if (dash == std::string_view::npos) {
        return "the size " + source.Quoted(body) + " needs its threads per inch: 1/4-20 UNC";
    }
    const std::string_view sizeText = Trim(body.substr(0, dash));
    const std::optional<double> diameter = ParseUnifiedDiameter(sizeText);
    if (!diameter) {
        return "the size " + source.Quoted(sizeText) +
               " is not understood (#10, 1/4, 1 1/8 or 0.250)";
    }
    const std::string_view rest = Trim(body.substr(dash + 1));
    std::size_t letters = 0;
    while (letters < rest.size() && !IsAsciiLetter(rest[letters])) {
        ++letters;
    }
    const std::string_view tpiText = Trim(rest.substr(0, letters));
    const std::string_view seriesText = Trim(rest.substr(letters));
    const std::string series = UpperText(seriesText);
    const std::optional<double> tpi = PlainNumber(tpiText);
    if (!tpi) {
        return "the threads per inch " + source.Quoted(tpiText) + " are not a number";
    }
    if (!series.empty() && series != "UNC" && series != "UNF" && series != "UNEF" &&
        series != "UN" && series != "8UN" && series != "8-UN") {
        return "the series " + source.Quoted(seriesText) +
               " is not understood (UNC, UNF, UNEF or UN)";
    }
    const std::string typedSize =
        std::string(source.Typed(sizeText)) + "-" + std::string(source.Typed(tpiText));
    const std::optional<UnifiedSize> size = FindUnifiedSize(*diameter, *tpi);
    if (!size) {
        std::string known;
        for (const UnifiedSize& other : UnifiedSizes()) {
            if (std::fabs(other.diameter - *diameter) < 0.00005) {
                known += (known.empty() ? "" : ", ") + UnifiedSizeDesignation(other);
            }
        }
        return typedSize + " is no size of the Unified standard series" +
               (known.empty() ? std::string(" (#0 to 6 inch)") : " (" + known + ")");
    }
    const std::string_view name = UnifiedSeriesName(size->series);
    if (!series.empty() && series != name &&
        !(size->series == UnifiedSeries::EightUn && (series == "8UN" || series == "8-UN"))) {
        return typedSize + " is " + std::string(name) + ", not " +
               std::string(source.Typed(seriesText));
    }
    callout.diameter = size->diameter;
    callout.pitch = UnifiedPitch(*size);
    return "";
}

bool StartsAsIso(std::string_view designation) {
    std::string line(designation);
    std::erase(line, ' ');
    return line.size() >= 2 && UpperLetter(line[0]) == 'M' && (IsDigit(line[1]) || line[1] == '.');
}

const CalloutGrammar kIsoMetricGrammar{
    StartsAsIso,
    // "M 12 x 1.5" is M12x1.5: an ISO designation has no blanks that mean anything.
    [](const TypedText& source, std::string_view designation, ThreadCallout& callout) {
        const TypedText compact = source.WithoutBlanks(designation);
        return ReadIso(compact, compact.Text().substr(1), callout);
    },
    IsoClass, [](std::string_view text) { return !IsUnifiedClass(text); }, "an ISO",
    "an ISO metric", "M12 or M12x1.25", "4h, 6g or 8g (external), 4H, 6H or 7H (internal)"};

const CalloutGrammar kUnifiedGrammar{[](std::string_view designation) {
                                         return !designation.empty() &&
                                                (designation[0] == '#' || IsDigit(designation[0]) ||
                                                 designation[0] == '.');
                                     },
                                     ReadUnified,
                                     UnifiedClass,
                                     IsUnifiedClass,
                                     "a Unified",
                                     "a Unified",
                                     "1/4-20 UNC",
                                     "1A, 2A or 3A (external), 1B, 2B or 3B (internal)"};

// The standards with a callout grammar, in the registry's order.
std::vector<std::pair<const StandardEntry*, const CalloutGrammar*>> Grammars() {
    std::vector<std::pair<const StandardEntry*, const CalloutGrammar*>> grammars;
    for (const StandardEntry* standard : Standards()) {
        if (standard->callout != nullptr) {
            grammars.emplace_back(standard, standard->callout);
        }
    }
    return grammars;
}

// "an ISO thread is written M12 or M12x1.25, a Unified one 1/4-20 UNC".
std::string WrittenAs() {
    std::string text;
    for (const auto& [standard, grammar] : Grammars()) {
        text += text.empty() ? std::string(grammar->called) + " thread is written "
                             : ", " + std::string(grammar->called) + " one ";
        text += grammar->example;
    }
    return text;
}

// Why a class is not one of the grammar's: of another standard, or not understood.
std::string ClassRefused(const CalloutGrammar& grammar, const TypedText& source,
                         std::string_view classText) {
    std::string why = " is not understood";
    for (const auto& [standard, other] : Grammars()) {
        if (other != &grammar && other->classShape(classText)) {
            why = " is " + std::string(other->named) + " class";
            break;
        }
    }
    return "the class " + source.Quoted(classText) + why + "; " + grammar.named + " thread takes " +
           grammar.classes;
}

// The hand at the end: "LH" or "RH", after a blank, a dash, a digit or a class ("2ALH").
std::optional<ThreadHand> TakeHand(std::string_view& line) {
    const std::string upper = UpperText(line);
    if (upper.size() < 2 || !(upper.ends_with("LH") || upper.ends_with("RH"))) {
        return std::nullopt;
    }
    const std::size_t at = upper.size() - 2;
    const bool afterClass = at >= 2 && LooksLikeClass(line.substr(at - 2, 2)) &&
                            (at == 2 || line[at - 3] == ' ' || line[at - 3] == '-');
    if (at != 0 && line[at - 1] != ' ' && line[at - 1] != '-' && !IsDigit(line[at - 1]) &&
        !afterClass) {
        return std::nullopt;
    }
    line = Trim(line.substr(0, at));
    return upper.ends_with("LH") ? ThreadHand::Left : ThreadHand::Right;
}

// A depth word at the end of a callout: "DP", "DEEP" or "DEPTH".
std::size_t DepthWordLength(std::string_view word) {
    const std::string upper = UpperText(word);
    for (const std::string_view depthWord : {"DEPTH", "DEEP", "DP"}) {
        if (upper.ends_with(depthWord)) {
            return depthWord.size();
        }
    }
    return 0;
}

// The depth at the end: "↧15", "↧ 15", "X .75 DP", ".75 DEEP", "X.75 DEPTH". Returns whether
// the line ends in a depth; error says why it cannot be read.
bool TakeDepth(const TypedText& source, std::string_view& line, std::optional<double>& depth,
               std::string& error) {
    std::string_view number;
    std::string_view before;
    if (const std::size_t sign = line.rfind(kDepthSign); sign != std::string_view::npos) {
        number = TrimBlanks(line.substr(sign + kDepthSign.size()));
        before = line.substr(0, sign);
        if (number.empty()) {
            error = "the depth " + source.Quoted(line.substr(sign)) +
                    " needs its length: " + std::string(kDepthSign) + "15";
            return true;
        }
    } else {
        const std::size_t blank = line.rfind(' ');
        const std::string_view last = line.substr(blank == std::string_view::npos ? 0 : blank + 1);
        const std::size_t wordLength = DepthWordLength(last);
        if (wordLength == 0 || blank == std::string_view::npos) {
            return false;
        }
        if (wordLength < last.size()) {
            // The number and the word together: ".75DP".
            number = last.substr(0, last.size() - wordLength);
            before = line.substr(0, blank);
        } else {
            before = line.substr(0, blank);
            const std::size_t previous = before.rfind(' ');
            number = before.substr(previous == std::string_view::npos ? 0 : previous + 1);
            before = before.substr(0, previous == std::string_view::npos ? 0 : previous);
        }
        if (!number.empty() && UpperLetter(number.front()) == 'X' && number.size() > 1) {
            number.remove_prefix(1); // "X.75 DP"
        } else if (const std::string upper = UpperText(TrimBlanks(before));
                   upper.ends_with(" X") || upper == "X") {
            before = TrimBlanks(before);
            before.remove_suffix(1); // "X .75 DP"
        }
    }
    const std::optional<double> value = PlainNumber(number);
    if (!value) {
        error = "the depth " + source.Quoted(number) + " is not a number";
    } else if (!(*value > 0.0)) {
        error = "the depth " + source.Quoted(number) + " is not above 0";
    }
    depth = value;
    line = Trim(before);
    return true;
}

} // namespace

TypedText::TypedText(std::string_view typed) : typed_(typed) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
        char c = typed[i];
        const std::size_t begin = i;
        if (typed.substr(i, kTimesSign.size()) == kTimesSign) {
            c = 'x';
            i += kTimesSign.size() - 1;
        } else if (c == '\t') {
            c = ' ';
        }
        if (c == ' ' && (text_.empty() || text_.back() == ' ' || text_.back() == '-')) {
            continue;
        }
        if (c == '-' && !text_.empty() && text_.back() == ' ') {
            Pop();
        }
        Append(c, begin, i + 1);
    }
    while (!text_.empty() && text_.back() == ' ') {
        Pop();
    }
}

std::string_view TypedText::Typed(std::string_view part) const {
    if (part.empty()) {
        return {};
    }
    const auto first = static_cast<std::size_t>(part.data() - text_.data());
    const std::size_t last = first + part.size() - 1;
    return typed_.substr(begins_[first], ends_[last] - begins_[first]);
}

std::string TypedText::Quoted(std::string_view part) const {
    return QuotedText(Typed(part));
}

TypedText TypedText::WithoutBlanks(std::string_view part) const {
    TypedText result(typed_, Empty{});
    const auto first = static_cast<std::size_t>(part.data() - text_.data());
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] != ' ') {
            result.Append(part[i], begins_[first + i], ends_[first + i]);
        }
    }
    return result;
}

void TypedText::Append(char c, std::size_t begin, std::size_t end) {
    text_.push_back(c);
    begins_.push_back(begin);
    ends_.push_back(end);
}

void TypedText::Pop() {
    text_.pop_back();
    begins_.pop_back();
    ends_.pop_back();
}

std::optional<double> CalloutNumber(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
        text.find('.') != text.rfind('.') || text == ".") {
        return std::nullopt;
    }
    return ParseReal(text, '.');
}

const CalloutGrammar& IsoMetricCallout() {
    return kIsoMetricGrammar;
}

const CalloutGrammar& UnifiedCallout() {
    return kUnifiedGrammar;
}

CalloutReading ParseThreadCallout(std::string_view text) {
    CalloutReading reading;
    const TypedText source(text);
    std::string_view line = source.Text();
    ThreadCallout callout;
    const auto refuse = [&](const std::string& why) {
        reading.error = why;
        return reading;
    };
    if (line.empty()) {
        return refuse("the callout is empty");
    }
    // The hand and the depth at the end, in either order.
    bool handRead = false;
    bool depthRead = false;
    for (int round = 0; round < 2; ++round) {
        if (!handRead) {
            if (const std::optional<ThreadHand> hand = TakeHand(line)) {
                callout.hand = *hand;
                handRead = true;
            }
        }
        if (!depthRead) {
            std::string error;
            depthRead = TakeDepth(source, line, callout.depth, error);
            if (!error.empty()) {
                return refuse(error);
            }
        }
    }
    // The class after the last dash or blank.
    std::optional<std::string_view> classText;
    if (const std::size_t dash = line.find_last_of(" -"); dash != std::string::npos) {
        const std::string_view tail = Trim(line.substr(dash + 1));
        if (LooksLikeClass(tail)) {
            classText = tail;
            line = Trim(line.substr(0, dash));
        }
    }
    // A second class before it ("M12x1.75-4h-6g") is named with the one after it.
    if (classText) {
        if (const std::size_t dash = line.find_last_of(" -"); dash != std::string::npos) {
            const std::string_view tail = Trim(line.substr(dash + 1));
            if (LooksLikeClass(tail) && line.find_first_of("xX") != std::string::npos &&
                line.find_first_of("xX") < dash) {
                return refuse("the callout has two classes, " + source.Quoted(tail) + " and " +
                              source.Quoted(*classText) + ": give one");
            }
        }
    }
    const CalloutGrammar* grammar = nullptr;
    for (const bool first : {true, false}) {
        for (const auto& [standard, candidate] : Grammars()) {
            if (grammar == nullptr && candidate->triedFirst == first && candidate->claims(line)) {
                grammar = candidate;
                callout.standard = standard->number;
            }
        }
    }
    if (grammar == nullptr) {
        const std::string_view designation =
            !line.empty() && UpperLetter(line[0]) == 'M' ? line : line.substr(0, line.find(' '));
        const TypedText compact = source.WithoutBlanks(designation);
        const std::string_view size = compact.Text().substr(0, compact.Text().find('-'));
        return refuse("the size " + compact.Quoted(size) + " is not understood: " + WrittenAs());
    }
    const std::string problem = grammar->read(source, line, callout);
    if (!problem.empty()) {
        return refuse(problem);
    }
    if (classText) {
        const std::optional<ClassOf> read = grammar->readClass(*classText);
        if (!read) {
            return refuse(ClassRefused(*grammar, source, *classText));
        }
        callout.kind = read->kind;
        callout.fit = read->fit;
    }
    reading.callout = callout;
    return reading;
}

void ApplyThreadCallout(const ThreadCallout& callout, JobParameters& job) {
    job.Standard = callout.standard;
    job.N = callout.starts;
    job.Hand = callout.hand;
    if (callout.kind) {
        job.ThreadType = *callout.kind;
    }
    if (callout.fit) {
        job.ThreadFit = *callout.fit;
    }
    const double lead = callout.pitch * static_cast<double>(callout.starts);
    // The sizes of the callout's standard, and a depth written with them, are in its units.
    const StandardEntry* standard = FindStandard(callout.standard);
    const LengthUnits units = standard != nullptr ? standard->units : LengthUnits::Millimetres;
    job.D = ToJobUnits(job, callout.diameter, units);
    job.P = ToJobUnits(job, lead, units);
    if (callout.depth) {
        job.L = ToJobUnits(job, *callout.depth, units);
    } else if (standard != nullptr && standard->defaultLength != nullptr) {
        if (const std::optional<double> length =
                standard->defaultLength(callout.diameter, callout.pitch, IsInternal(job))) {
            job.L = ToJobUnits(job, *length, units);
        }
    }
}

} // namespace spirocut
