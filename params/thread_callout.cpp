#include "params/thread_callout.h"

#include "params/job_units.h"
#include "params/number_text.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace spirocut {

namespace {

constexpr std::string_view kTimesSign = "\xC3\x97"; // U+00D7

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperText(std::string_view text) {
    std::string result;
    for (const char c : text) {
        result.push_back(Upper(c));
    }
    return result;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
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

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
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
    return text.size() == 2 && IsDigit(text[0]) && IsLetter(text[1]);
}

bool IsUnifiedClass(std::string_view text) {
    return text.size() == 2 && (Upper(text[1]) == 'A' || Upper(text[1]) == 'B');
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
    result.kind = Upper(text[1]) == 'B' ? ThreadKind::Internal : ThreadKind::External;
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
        return "the diameter " + Quoted(diameterText) + " is not a number";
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
            return "the lead " + Quoted(pitchPart.substr(0, p)) + " is not understood";
        }
        if (p == std::string::npos) {
            return "the lead " + Quoted(pitchPart) + " needs its pitch: Ph3P1.5";
        }
        const std::optional<double> pitchRead =
            PlainNumber(std::string_view(pitchPart).substr(p + 1));
        if (!pitchRead) {
            return "the pitch " + Quoted(pitchPart.substr(p)) + " is not understood";
        }
        lead = *leadRead;
        pitch = *pitchRead;
    } else {
        const std::optional<double> pitchRead = PlainNumber(pitchPart);
        if (!pitchRead) {
            return "the pitch " + Quoted(body.substr(times + 1)) + " is not understood";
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
        return "the size " + Quoted(body) + " needs its threads per inch: 1/4-20 UNC";
    }
    const std::string_view sizeText = Trim(body.substr(0, dash));
    const std::optional<double> diameter = ParseUnifiedDiameter(sizeText);
    if (!diameter) {
        return "the size " + Quoted(sizeText) + " is not understood (#10, 1/4, 1 1/8 or 0.250)";
    }
    const std::string_view rest = Trim(body.substr(dash + 1));
    std::size_t letters = 0;
    while (letters < rest.size() && !IsLetter(rest[letters])) {
        ++letters;
    }
    const std::string_view tpiText = Trim(rest.substr(0, letters));
    const std::string series = UpperText(Trim(rest.substr(letters)));
    const std::optional<double> tpi = PlainNumber(tpiText);
    if (!tpi) {
        return "the threads per inch " + Quoted(tpiText) + " are not a number";
    }
    if (!series.empty() && series != "UNC" && series != "UNF" && series != "UNEF" &&
        series != "UN" && series != "8UN" && series != "8-UN") {
        return "the series " + Quoted(series) + " is not understood (UNC, UNF, UNEF or UN)";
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
    // An ISO designation has no blanks that mean anything: "M 12 x 1.5" is M12x1.5.
    if (!line.empty() && Upper(line[0]) == 'M') {
        std::erase(line, ' ');
    }
    const bool iso =
        line.size() >= 2 && Upper(line[0]) == 'M' && (IsDigit(line[1]) || line[1] == '.');
    const bool unified = !line.empty() && (line[0] == '#' || IsDigit(line[0]) || line[0] == '.');
    if (!iso && !unified) {
        const std::size_t end = line.find_first_of(" -");
        return refuse("the size " + Quoted(line.substr(0, end)) +
                      " is not understood: an ISO thread is written M12 or M12x1.25, a "
                      "Unified one 1/4-20 UNC");
    }
    const std::string problem =
        iso ? ReadIso(std::string_view(line).substr(1), callout) : ReadUnified(line, callout);
    if (!problem.empty()) {
        return refuse(problem);
    }
    if (classText) {
        if (iso) {
            const std::optional<ClassOf> read = IsoClass(*classText);
            if (!read) {
                return refuse(
                    "the class " + Quoted(*classText) +
                    (IsUnifiedClass(*classText) ? " is a Unified class" : " is not understood") +
                    "; an ISO metric thread takes 4h, 6g or 8g (external), 4H, 6H or 7H "
                    "(internal)");
            }
            callout.kind = read->kind;
            callout.fit = read->fit;
        } else {
            const std::optional<ClassOf> read = UnifiedClass(*classText);
            if (!read) {
                return refuse("the class " + Quoted(*classText) +
                              (IsUnifiedClass(*classText) ? " is not understood"
                                                          : " is an ISO metric class") +
                              "; a Unified thread takes 1A, 2A or 3A (external), 1B, 2B or 3B "
                              "(internal)");
            }
            callout.kind = read->kind;
            callout.fit = read->fit;
        }
    }
    reading.callout = callout;
    return reading;
}

void ApplyThreadCallout(const ThreadCallout& callout, JobParameters& job) {
    const bool unified = callout.standard == StandardKind::Unified;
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
    const LengthUnits units = unified ? LengthUnits::Inches : LengthUnits::Millimetres;
    job.D = ToJobUnits(job, callout.diameter, units);
    job.P = ToJobUnits(job, lead, units);
}

} // namespace spirocut
