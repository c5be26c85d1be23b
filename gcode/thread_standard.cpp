#include "gcode/thread_standard.h"

#include "gcode/checked_math.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace spirocut {

namespace {

// The implementations: one line per standard.
std::vector<const ThreadStandard*>& Implementations() {
    static std::vector<const ThreadStandard*> standards{
        &IsoMetricStandard(), &UnifiedStandard(), &Iso228Standard(),    &Iso7ParallelStandard(),
        &NptStandard(),       &NptfStandard(),    &Iso7TaperStandard(),
    };
    return standards;
}

const ThreadStandard* FindImplementation(std::int32_t number) {
    for (const ThreadStandard* standard : Implementations()) {
        if (standard->Number() == number) {
            return standard;
        }
    }
    return nullptr;
}

} // namespace

std::span<const ThreadStandard* const> ThreadStandards() {
    return Implementations();
}

const ThreadStandard& StandardOf(const JobParameters& job) {
    const ThreadStandard* standard = FindImplementation(StandardEntryOf(job).number);
    return standard != nullptr ? *standard : *Implementations().front();
}

bool AddThreadStandard(const ThreadStandard& standard) {
    if (FindStandard(standard.Number()) == nullptr ||
        FindImplementation(standard.Number()) != nullptr) {
        return false;
    }
    Implementations().push_back(&standard);
    return true;
}

const StandardEntry& ThreadStandard::Entry() const {
    const StandardEntry* entry = FindStandard(Number());
    if (entry == nullptr) {
        throw std::logic_error("no thread standard has the number " + std::to_string(Number()));
    }
    return *entry;
}

double ThreadStandard::AimOffset(const JobParameters& job, double tolerance) const {
    using namespace checked;
    constexpr double kPercent = 100.0;
    return Mul(Div(job.FitTarget, kPercent), Mul(tolerance, 0.5));
}

double ThreadStandard::ExternalPathRadius(const JobParameters& job, double shankUpper) const {
    return spirocut::ExternalPathRadius(Form(), shankUpper, job.toolD, job.P, job.N);
}

double ThreadStandard::InternalPathRadius(const JobParameters& job) const {
    return spirocut::InternalPathRadius(Form(), job.D, job.toolD, job.P, job.N);
}

double ThreadStandard::ThreadDepth(const JobParameters& job) const {
    return PlainCutDepth(Form(), job.P, job.N);
}

UnitScale::UnitScale(const JobParameters& job, LengthUnits standardUnits)
    : same_(IsInch(job) == (standardUnits == LengthUnits::Inches)),
      toInches_(standardUnits == LengthUnits::Inches) {}

double UnitScale::In(double value) const {
    if (same_) {
        return value;
    }
    return toInches_ ? checked::Div(value, kMillimetresPerInch)
                     : checked::Mul(value, kMillimetresPerInch);
}

double UnitScale::Out(double value) const {
    if (same_) {
        return value;
    }
    return toInches_ ? checked::Mul(value, kMillimetresPerInch)
                     : checked::Div(value, kMillimetresPerInch);
}

FitValues UnitScale::Out(FitValues values) const {
    values.deviation = Out(values.deviation);
    values.tolerance6 = Out(values.tolerance6);
    values.shankUpper = Out(values.shankUpper);
    values.shankLower = Out(values.shankLower);
    return values;
}

BoreValues UnitScale::Out(BoreValues values) const {
    values.pitch = Out(values.pitch);
    values.minorDiameter = Out(values.minorDiameter);
    values.tolerance6 = Out(values.tolerance6);
    values.boreLower = Out(values.boreLower);
    values.boreUpper = Out(values.boreUpper);
    return values;
}

PitchDiameterValues UnitScale::Out(PitchDiameterValues values) const {
    values.tolerance = Out(values.tolerance);
    values.maxMaterial = Out(values.maxMaterial);
    values.minMaterial = Out(values.minMaterial);
    values.aimed = Out(values.aimed);
    return values;
}

JobParameters UnitScale::In(const JobParameters& job) const {
    JobParameters scaled = job;
    scaled.D = In(job.D);
    scaled.P = In(job.P);
    scaled.toolD = In(job.toolD);
    return scaled;
}

} // namespace spirocut
