/*
 * Holds the ISO metric thread table and converts between its entries, designation text and job
 * parameters. Typed designations pass through Normalised and ReadDesignation, which reduce the
 * many spellings to one diameter and an optional pitch. ParseThreadSize then looks for an exact
 * entry and NearestThreadSizes ranks entries for a message, both comparing numbers through Same.
 * ApplyThreadSize writes an entry into a job's D and P, multiplying the pitch by the starts N.
 * JobThreadSize reverses this by dividing P by N before FindThreadSize looks the pair up.
 */
#include "params/thread_sizes.h"

#include "params/job_units.h"
#include "params/letter_case.h"
#include "params/number_text.h"
#include "params/size_filter.h"
#include "params/standard_registry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace spirocut {

namespace {

// Short aliases that let each table row below fit two entries on one line.
constexpr DiameterChoice k1st = DiameterChoice::First;
constexpr DiameterChoice k2nd = DiameterChoice::Second;
constexpr DiameterChoice k3rd = DiameterChoice::Third;
constexpr bool kCoarse = true;
constexpr bool kFine = false;

// Diameter, pitch, coarse or fine, choice of the diameter. Third-choice diameters without a
// coarse pitch have fine pitches only.
constexpr std::array kSizes = {
    ThreadSize{1, 0.25, kCoarse, k1st},   ThreadSize{1, 0.2, kFine, k1st},
    ThreadSize{1.1, 0.25, kCoarse, k2nd}, ThreadSize{1.1, 0.2, kFine, k2nd},
    ThreadSize{1.2, 0.25, kCoarse, k1st}, ThreadSize{1.2, 0.2, kFine, k1st},
    ThreadSize{1.4, 0.3, kCoarse, k2nd},  ThreadSize{1.4, 0.2, kFine, k2nd},
    ThreadSize{1.6, 0.35, kCoarse, k1st}, ThreadSize{1.6, 0.2, kFine, k1st},
    ThreadSize{1.8, 0.35, kCoarse, k2nd}, ThreadSize{1.8, 0.2, kFine, k2nd},
    ThreadSize{2, 0.4, kCoarse, k1st},    ThreadSize{2, 0.25, kFine, k1st},
    ThreadSize{2.2, 0.45, kCoarse, k2nd}, ThreadSize{2.2, 0.25, kFine, k2nd},
    ThreadSize{2.5, 0.45, kCoarse, k1st}, ThreadSize{2.5, 0.35, kFine, k1st},
    ThreadSize{3, 0.5, kCoarse, k1st},    ThreadSize{3, 0.35, kFine, k1st},
    ThreadSize{3.5, 0.6, kCoarse, k2nd},  ThreadSize{3.5, 0.35, kFine, k2nd},
    ThreadSize{4, 0.7, kCoarse, k1st},    ThreadSize{4, 0.5, kFine, k1st},
    ThreadSize{4.5, 0.75, kCoarse, k2nd}, ThreadSize{4.5, 0.5, kFine, k2nd},
    ThreadSize{5, 0.8, kCoarse, k1st},    ThreadSize{5, 0.5, kFine, k1st},
    ThreadSize{5.5, 0.5, kFine, k3rd},    ThreadSize{6, 1, kCoarse, k1st},
    ThreadSize{6, 0.75, kFine, k1st},     ThreadSize{7, 1, kCoarse, k2nd},
    ThreadSize{7, 0.75, kFine, k2nd},     ThreadSize{8, 1.25, kCoarse, k1st},
    ThreadSize{8, 1, kFine, k1st},        ThreadSize{8, 0.75, kFine, k1st},
    ThreadSize{9, 1.25, kCoarse, k3rd},   ThreadSize{9, 1, kFine, k3rd},
    ThreadSize{9, 0.75, kFine, k3rd},     ThreadSize{10, 1.5, kCoarse, k1st},
    ThreadSize{10, 1.25, kFine, k1st},    ThreadSize{10, 1, kFine, k1st},
    ThreadSize{10, 0.75, kFine, k1st},    ThreadSize{11, 1.5, kCoarse, k3rd},
    ThreadSize{11, 1, kFine, k3rd},       ThreadSize{11, 0.75, kFine, k3rd},
    ThreadSize{12, 1.75, kCoarse, k1st},  ThreadSize{12, 1.5, kFine, k1st},
    ThreadSize{12, 1.25, kFine, k1st},    ThreadSize{12, 1, kFine, k1st},
    ThreadSize{14, 2, kCoarse, k2nd},     ThreadSize{14, 1.5, kFine, k2nd},
    ThreadSize{14, 1.25, kFine, k2nd},    ThreadSize{14, 1, kFine, k2nd},
    ThreadSize{15, 1.5, kFine, k3rd},     ThreadSize{15, 1, kFine, k3rd},
    ThreadSize{16, 2, kCoarse, k1st},     ThreadSize{16, 1.5, kFine, k1st},
    ThreadSize{16, 1, kFine, k1st},       ThreadSize{17, 1.5, kFine, k3rd},
    ThreadSize{17, 1, kFine, k3rd},       ThreadSize{18, 2.5, kCoarse, k2nd},
    ThreadSize{18, 2, kFine, k2nd},       ThreadSize{18, 1.5, kFine, k2nd},
    ThreadSize{18, 1, kFine, k2nd},       ThreadSize{20, 2.5, kCoarse, k1st},
    ThreadSize{20, 2, kFine, k1st},       ThreadSize{20, 1.5, kFine, k1st},
    ThreadSize{20, 1, kFine, k1st},       ThreadSize{22, 2.5, kCoarse, k2nd},
    ThreadSize{22, 2, kFine, k2nd},       ThreadSize{22, 1.5, kFine, k2nd},
    ThreadSize{22, 1, kFine, k2nd},       ThreadSize{24, 3, kCoarse, k1st},
    ThreadSize{24, 2, kFine, k1st},       ThreadSize{24, 1.5, kFine, k1st},
    ThreadSize{24, 1, kFine, k1st},       ThreadSize{25, 2, kFine, k3rd},
    ThreadSize{25, 1.5, kFine, k3rd},     ThreadSize{25, 1, kFine, k3rd},
    ThreadSize{26, 1.5, kFine, k3rd},     ThreadSize{27, 3, kCoarse, k2nd},
    ThreadSize{27, 2, kFine, k2nd},       ThreadSize{27, 1.5, kFine, k2nd},
    ThreadSize{27, 1, kFine, k2nd},       ThreadSize{28, 2, kFine, k3rd},
    ThreadSize{28, 1.5, kFine, k3rd},     ThreadSize{28, 1, kFine, k3rd},
    ThreadSize{30, 3.5, kCoarse, k1st},   ThreadSize{30, 3, kFine, k1st},
    ThreadSize{30, 2, kFine, k1st},       ThreadSize{30, 1.5, kFine, k1st},
    ThreadSize{30, 1, kFine, k1st},       ThreadSize{32, 2, kFine, k3rd},
    ThreadSize{32, 1.5, kFine, k3rd},     ThreadSize{33, 3.5, kCoarse, k2nd},
    ThreadSize{33, 3, kFine, k2nd},       ThreadSize{33, 2, kFine, k2nd},
    ThreadSize{33, 1.5, kFine, k2nd},     ThreadSize{35, 1.5, kFine, k3rd},
    ThreadSize{36, 4, kCoarse, k1st},     ThreadSize{36, 3, kFine, k1st},
    ThreadSize{36, 2, kFine, k1st},       ThreadSize{36, 1.5, kFine, k1st},
    ThreadSize{38, 1.5, kFine, k3rd},     ThreadSize{39, 4, kCoarse, k2nd},
    ThreadSize{39, 3, kFine, k2nd},       ThreadSize{39, 2, kFine, k2nd},
    ThreadSize{39, 1.5, kFine, k2nd},     ThreadSize{40, 3, kFine, k3rd},
    ThreadSize{40, 2, kFine, k3rd},       ThreadSize{40, 1.5, kFine, k3rd},
    ThreadSize{42, 4.5, kCoarse, k1st},   ThreadSize{42, 4, kFine, k1st},
    ThreadSize{42, 3, kFine, k1st},       ThreadSize{42, 2, kFine, k1st},
    ThreadSize{42, 1.5, kFine, k1st},     ThreadSize{45, 4.5, kCoarse, k2nd},
    ThreadSize{45, 4, kFine, k2nd},       ThreadSize{45, 3, kFine, k2nd},
    ThreadSize{45, 2, kFine, k2nd},       ThreadSize{45, 1.5, kFine, k2nd},
    ThreadSize{48, 5, kCoarse, k1st},     ThreadSize{48, 4, kFine, k1st},
    ThreadSize{48, 3, kFine, k1st},       ThreadSize{48, 2, kFine, k1st},
    ThreadSize{48, 1.5, kFine, k1st},     ThreadSize{50, 3, kFine, k3rd},
    ThreadSize{50, 2, kFine, k3rd},       ThreadSize{50, 1.5, kFine, k3rd},
    ThreadSize{52, 5, kCoarse, k2nd},     ThreadSize{52, 4, kFine, k2nd},
    ThreadSize{52, 3, kFine, k2nd},       ThreadSize{52, 2, kFine, k2nd},
    ThreadSize{52, 1.5, kFine, k2nd},     ThreadSize{55, 4, kFine, k3rd},
    ThreadSize{55, 3, kFine, k3rd},       ThreadSize{55, 2, kFine, k3rd},
    ThreadSize{55, 1.5, kFine, k3rd},     ThreadSize{56, 5.5, kCoarse, k1st},
    ThreadSize{56, 4, kFine, k1st},       ThreadSize{56, 3, kFine, k1st},
    ThreadSize{56, 2, kFine, k1st},       ThreadSize{56, 1.5, kFine, k1st},
    ThreadSize{58, 4, kFine, k3rd},       ThreadSize{58, 3, kFine, k3rd},
    ThreadSize{58, 2, kFine, k3rd},       ThreadSize{58, 1.5, kFine, k3rd},
    ThreadSize{60, 5.5, kCoarse, k2nd},   ThreadSize{60, 4, kFine, k2nd},
    ThreadSize{60, 3, kFine, k2nd},       ThreadSize{60, 2, kFine, k2nd},
    ThreadSize{60, 1.5, kFine, k2nd},     ThreadSize{62, 4, kFine, k3rd},
    ThreadSize{62, 3, kFine, k3rd},       ThreadSize{62, 2, kFine, k3rd},
    ThreadSize{62, 1.5, kFine, k3rd},     ThreadSize{64, 6, kCoarse, k1st},
    ThreadSize{64, 4, kFine, k1st},       ThreadSize{64, 3, kFine, k1st},
    ThreadSize{64, 2, kFine, k1st},       ThreadSize{64, 1.5, kFine, k1st},
};

// Sizes are told apart to a thousandth of a millimetre; the smallest step in the table is
// 0.05 mm.
constexpr double kMatchTolerance = 0.0005;

// Strict comparison: a difference of exactly 0.0005 is not a match, so 1.2495 and 1.25 count as
// different sizes while 1.2496 and 1.25 count as the same.
bool Same(double a, double b) {
    return std::fabs(a - b) < kMatchTolerance;
}

constexpr std::string_view kTimesSign = "\xC3\x97"; // U+00D7

// The designation in one spelling: lower case, no blanks, "x" for the times sign and "." for
// a decimal comma.
std::string Normalised(std::string_view text) {
    // Built character by character, so every spelling reaches ReadDesignation in the same form;
    // "M12 × 1,25" and "m12*1.25" both become "m12x1.25".
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The times sign spans several bytes, so it is checked before the single-character cases
        // and the loop skips the rest of its bytes.
        if (text.substr(i, kTimesSign.size()) == kTimesSign) {
            result.push_back('x');
            i += kTimesSign.size() - 1;
        } else if (c == ' ' || c == '\t') {
            continue;
        } else if (c == ',') {
            result.push_back('.');
        } else if (c == '*') {
            result.push_back('x');
        } else {
            // Any other character goes through LowerLetter, so "X" becomes the same separator as
            // "x".
            result.push_back(LowerLetter(c));
        }
    }
    return result;
}

std::string Number(double value) {
    return FormatGeneral(value, '.');
}

// What ReadDesignation makes of a text; diameter may be set even when valid is false, which
// NearestThreadSizes relies on.
struct Designation {
    std::optional<double> diameter;
    std::optional<double> pitch;
    bool valid = false; // nothing but a diameter and an optional pitch
};

Designation ReadDesignation(std::string_view text) {
    std::string normalised = Normalised(text);
    std::string_view rest = normalised;
    // The leading "m" is optional, so "M12" and "12" read alike.
    if (!rest.empty() && rest.front() == 'm') {
        rest.remove_prefix(1);
    }
    // Only the first "x" splits diameter from pitch; without one the whole rest is the diameter
    // and pitch stays empty.
    const std::size_t times = rest.find('x');
    Designation designation;
    designation.diameter = ParseReal(rest.substr(0, times), '.');
    bool valid = designation.diameter.has_value();
    if (times != std::string_view::npos) {
        designation.pitch = ParseReal(rest.substr(times + 1), '.');
        // A pitch that is written but cannot be read makes the designation invalid rather than
        // falling back to the coarse pitch.
        valid = valid && designation.pitch.has_value();
    }
    designation.valid = valid;
    return designation;
}

} // namespace

std::span<const ThreadSize> ThreadSizes() {
    return kSizes;
}

std::string ThreadSizeName(const ThreadSize& size) {
    // For {12, 1.75, coarse} this gives "M12 × 1.75 coarse"; the sign is the multi-byte
    // kTimesSign, not the "x" used by ThreadSizeDesignation.
    return "M" + Number(size.diameter) + " " + std::string(kTimesSign) + " " + Number(size.pitch) +
           (size.coarse ? " coarse" : " fine");
}

std::string ThreadSizeDesignation(const ThreadSize& size) {
    return "M" + Number(size.diameter) + "x" + Number(size.pitch);
}

std::optional<ThreadSize> FindThreadSize(double diameter, double pitch) {
    // Linear search in table order; the first entry within tolerance on both diameter and pitch
    // wins.
    for (const ThreadSize& size : kSizes) {
        if (Same(size.diameter, diameter) && Same(size.pitch, pitch)) {
            return size;
        }
    }
    return std::nullopt;
}

std::optional<ThreadSize> ParseThreadSize(std::string_view designation) {
    // Trace: "M12" gives diameter 12 and no pitch, so the loop returns the coarse entry M12x1.75;
    // "M12x1,25" gives 12 and 1.25 and returns the fine entry. "M5.5" finds nothing, because 5.5
    // has only a fine pitch in the table.
    const Designation read = ReadDesignation(designation);
    if (!read.valid) {
        return std::nullopt;
    }
    for (const ThreadSize& size : kSizes) {
        if (Same(size.diameter, *read.diameter) &&
            (read.pitch ? Same(size.pitch, *read.pitch) : size.coarse)) {
            return size;
        }
    }
    return std::nullopt;
}

std::vector<ThreadSize> NearestThreadSizes(std::string_view designation, std::size_t count) {
    const Designation read = ReadDesignation(designation);
    // Only a readable, finite diameter is needed; an unreadable pitch is treated as if no pitch
    // had been given, and NaN or infinity would make every distance meaningless.
    if (!read.diameter || !std::isfinite(*read.diameter)) {
        return {};
    }
    std::vector<ThreadSize> sizes(kSizes.begin(), kSizes.end());
    const double diameter = *read.diameter;
    // A pitch that was written but is not finite counts as 0, so the ranking falls to the smallest
    // pitches.
    const double pitch = read.pitch && std::isfinite(*read.pitch) ? *read.pitch : 0.0;
    // Nearest diameter first; among sizes of one diameter, the nearest pitch (or the coarse
    // pitch when none was given).
    const auto distance = [&](const ThreadSize& size) {
        // Without a pitch, coarse entries score 0 and fine ones score their own pitch, so finer
        // pitches rank before coarser fine ones.
        const double pitchDistance =
            read.pitch ? std::fabs(size.pitch - pitch) : (size.coarse ? 0.0 : size.pitch);
        return std::pair{std::fabs(size.diameter - diameter), pitchDistance};
    };
    // Pairs compare diameter first, then pitch. Stable sorting keeps table order on ties. Example
    // "M13": M12 and M14 are both 1 away; their coarse entries tie at 0 and come out M12x1.75,
    // M14x2, then M12x1 and M14x1.
    std::stable_sort(sizes.begin(), sizes.end(), [&](const ThreadSize& a, const ThreadSize& b) {
        return distance(a) < distance(b);
    });
    // A count of 0 gives an empty list; a count above the table size returns the whole sorted
    // table.
    sizes.resize(std::min(count, sizes.size()));
    return sizes;
}

bool ThreadSizeMatches(const ThreadSize& size, std::string_view filter) {
    // The words "coarse" and "fine" pick the kind of pitch; the rest of the filter, blanks
    // left out, must begin the designation, with or without its "M".
    constexpr SizeFilterSpelling kSpelling{Normalised, "", "m"};
    return SizeFilterMatches(filter, kSpelling, ThreadSizeDesignation(size),
                             [&](std::string_view word) -> std::optional<bool> {
                                 if (word != "coarse" && word != "fine") {
                                     return std::nullopt;
                                 }
                                 return (word == "coarse") == size.coarse;
                             });
}

void ApplyThreadSize(const ThreadSize& size, JobParameters& job) {
    // The job becomes an ISO metric one before its D and P are written. Example: M12x1.75 into a
    // millimetre job with N = 2 gives D = 12 and P = 3.5.
    job.Standard = kIsoMetricNumber;
    const double pitch = ToJobUnits(job, size.pitch, LengthUnits::Millimetres);
    job.D = ToJobUnits(job, size.diameter, LengthUnits::Millimetres);
    // N below 1 (zero or negative) would give a zero or negative lead, so the bare pitch is used
    // instead.
    job.P = job.N >= 1 ? pitch * static_cast<double>(job.N) : pitch;
}

std::optional<ThreadSize> JobThreadSize(const JobParameters& job) {
    // Jobs of any other standard never name a metric size, even if their D and P happen to match
    // one.
    if (StandardEntryOf(job).number != kIsoMetricNumber) {
        return std::nullopt;
    }
    // Mirrors ApplyThreadSize: with P = 3.5 mm and N = 2 the pitch looked up is 1.75, which
    // together with D = 12 finds M12x1.75.
    return FindThreadSize(FromJobUnits(job, job.D, LengthUnits::Millimetres),
                          FromJobUnits(job, job.N >= 1 ? job.P / static_cast<double>(job.N) : job.P,
                                       LengthUnits::Millimetres));
}

const char* IsoClassName(Fit fit, bool internal) {
    // Internal threads take the H classes, external ones the h or g classes.
    switch (fit) {
    case Fit::CloseFit:
        return internal ? "4H" : "4h";
    case Fit::MediumFit:
        return internal ? "6H" : "6g";
    case Fit::FreeFit:
        return internal ? "7H" : "8g";
    case Fit::ExactSize:
        break;
    }
    // Reached for ExactSize and for any value outside the listed cases.
    return "";
}

} // namespace spirocut
