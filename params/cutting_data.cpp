#include "params/cutting_data.h"

#include "params/job_units.h"
#include "params/number_text.h"
#include "params/standard_registry.h"

#include <cmath>
#include <numbers>

namespace spirocut {

bool HasCuttingData(const JobParameters& job) {
    return job.Teeth >= 1 && job.Vc > 0.0 && job.Fz > 0.0;
}

std::optional<double> SpindleSpeed(const JobParameters& job) {
    if (!HasCuttingData(job)) {
        return std::nullopt;
    }
    if (IsInch(job)) {
        // Vc in feet per minute, TD in inches.
        return std::round(12.0 * job.Vc / (std::numbers::pi * job.toolD));
    }
    return std::round(1000.0 * job.Vc / (std::numbers::pi * job.toolD));
}

std::optional<double> EdgeFeed(const JobParameters& job) {
    const std::optional<double> speed = SpindleSpeed(job);
    if (!speed) {
        return std::nullopt;
    }
    return *speed * job.Fz * static_cast<double>(job.Teeth);
}

double SurfaceFeed(const JobParameters& job) {
    return EdgeFeed(job).value_or(job.F);
}

bool ApplyCuttingData(JobParameters& job) {
    const std::optional<double> feed = EdgeFeed(job);
    if (!feed || *feed == job.F) {
        return false;
    }
    job.F = *feed;
    return true;
}

CoolantKind CoolantOf(const JobParameters& job) {
    switch (job.Coolant) {
    case static_cast<std::int32_t>(CoolantKind::Flood):
        return CoolantKind::Flood;
    case static_cast<std::int32_t>(CoolantKind::Mist):
        return CoolantKind::Mist;
    default:
        return CoolantKind::None;
    }
}

std::int32_t ProgramNumberOf(const JobParameters& job) {
    return job.ProgramNumber >= 1 && job.ProgramNumber <= kLargestProgramNumber ? job.ProgramNumber
                                                                                : 0;
}

std::int32_t WorkOffsetOf(const JobParameters& job) {
    return job.WorkOffset >= 1 && job.WorkOffset <= 6 ? job.WorkOffset : 0;
}

std::int32_t SuggestedRadialPasses(double pitch) {
    if (!(pitch > 0.0)) {
        return 0;
    }
    if (pitch <= 0.7) {
        return 2;
    }
    if (pitch <= 1.0) {
        return 3;
    }
    if (pitch <= 1.25) {
        return 4;
    }
    if (pitch <= 1.75) {
        return 5;
    }
    if (pitch <= 2.0) {
        return 6;
    }
    return 7;
}

double CrestPitch(const JobParameters& job) {
    return job.P / static_cast<double>(job.N);
}

double CrestPitchMillimetres(const JobParameters& job) {
    return FromJobUnits(job, CrestPitch(job), LengthUnits::Millimetres);
}

std::string CrestPitchText(const JobParameters& job, char decimalSeparator) {
    const double pitch = CrestPitch(job);
    const LengthUnitWords words = UnitWordsOf(job);
    const auto shown = [decimalSeparator](double value, int decimals) {
        return FormatGeneral(RoundDecimal(value, decimals), decimalSeparator);
    };
    std::string text = shown(pitch, words.lengthDecimals) + " " + words.length;
    std::string besides;
    // A standard that names its threads by threads per inch shows them besides.
    if (StandardEntryOf(job).naming == ThreadNaming::DiameterAndThreadsPerInch && pitch > 0.0) {
        constexpr int kThreadsPerInchDecimals = 2; // 4.5 and 11.5 threads per inch are sizes
        besides =
            shown(1.0 / FromJobUnits(job, pitch, LengthUnits::Inches), kThreadsPerInchDecimals) +
            " threads per inch";
    }
    if (IsInch(job)) {
        besides += (besides.empty() ? "" : ", ") +
                   shown(CrestPitchMillimetres(job), kMillimetreWords.lengthDecimals) + " " +
                   kMillimetreWords.length;
    }
    return besides.empty() ? text : text + " (" + besides + ")";
}

bool HasPitchRange(const JobParameters& job) {
    return job.MinPitch > 0.0 || job.MaxPitch > 0.0;
}

bool PitchWithinCutter(const JobParameters& job) {
    const double pitch = CrestPitch(job);
    if (job.MinPitch > 0.0 && !(pitch >= job.MinPitch)) {
        return false;
    }
    return !(job.MaxPitch > 0.0 && !(pitch <= job.MaxPitch));
}

} // namespace spirocut
