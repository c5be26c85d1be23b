#include "params/standard_registry.h"

#include "params/callout_grammar.h"
#include "params/number_text.h"
#include "params/pipe_standards.h"
#include "params/size_tables.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"

#include <vector>

namespace spirocut {

namespace {

const StandardEntry& IsoMetricEntry() {
    static const StandardEntry entry{
        .number = kIsoMetricNumber,
        .name = "ISO metric",
        .units = LengthUnits::Millimetres,
        .meaning = "ISO metric",
        .itemName = "IsoMetric1",
        .itemText = "&ISO Metric",
        .itemHint = "ISO metric threads: the fits 4h, 6g, 8g and 4H, 6H, 7H of ISO 965.",
        .menuWords = "ISO metric",
        .naming = ThreadNaming::DiameterByPitch,
        .namePrefix = "M",
        .className = IsoClassName,
        .sizes = &IsoMetricSizeTable(),
        .callout = &IsoMetricCallout(),
        .calloutSamples = "M12x1.75-6H, M20x1.5-6g LH, M16xPh3P1.5-6g",
        .depthSample = "M10x1.5-6H \u21A715",
        .sizeHelp =
            "an ISO metric thread size, M1 to M64: \"M12\" (its coarse pitch) or \"M12x1.25\"",
        .calloutHelp = "\"M12x1.75-6H\", \"M20x1.5-6g LH\", \"M16xPh3P1.5-6g\" (lead 3, 2 starts)",
    };
    return entry;
}

const StandardEntry& UnifiedEntry() {
    static const StandardEntry entry{
        .number = kUnifiedNumber,
        .name = "Unified",
        .units = LengthUnits::Inches,
        .meaning =
            "Unified inch threads (ASME B1.1; fits 1, 2, 3 are the classes 3A/3B, 2A/2B, 1A/1B)",
        .itemName = "Unified1",
        .itemText = "&Unified (ASME B1.1)",
        .itemHint = "Unified inch threads, UNC, UNF, UNEF: the fits are the classes 3A/3B, 2A/2B "
                    "and 1A/1B.",
        .menuWords = "Unified inch threads with the classes 1A to 3B",
        .naming = ThreadNaming::DiameterAndThreadsPerInch,
        .namePrefix = "Unified ",
        .className = UnifiedClassName,
        .sizes = &UnifiedSizeTable(),
        .callout = &UnifiedCallout(),
        .calloutSamples = "1/4-20 UNC-2B, #10-32 UNF-3A",
        .depthSample = "1/2-13 UNC-2B X .75 DP",
        .sizeHelp = "a Unified one of the UNC, UNF, UNEF and 8-UN series: \"1/4-20 UNC\", \"#10-32 "
                    "UNF\"",
        .calloutHelp = "\"1/4-20 UNC-2B\", \"#10-32 UNF-3A\", \"0.250-28 UNF\"",
    };
    return entry;
}

const StandardEntry& Iso228Entry() {
    static const StandardEntry entry{
        .number = kIso228Number,
        .name = "ISO 228-1",
        .units = LengthUnits::Millimetres,
        .meaning = "ISO 228-1 parallel pipe threads G (fits 1, 2 are the external classes A, B; "
                   "fit 2 the internal class)",
        .itemName = "Iso2281",
        .itemText = "&G Pipe (ISO 228-1)",
        .itemHint = "Parallel pipe threads G of ISO 228-1: outside the classes A (fit 1) and B "
                    "(fit 2), inside its one class (fit 2); one start.",
        .menuWords = "parallel pipe threads G (ISO 228-1)",
        .naming = ThreadNaming::DiameterAndThreadsPerInch,
        .namePrefix = "G ",
        .calloutOf = Iso228CalloutOf,
        .className = Iso228ClassName,
        .sizes = &Iso228SizeTable(),
        .callout = &Iso228Callout(),
        .calloutSamples = "G 1/2 (internal), G 1/2 A, G1/2 B",
        .depthSample = "G 3/4 X 16 DP",
        .sizeHelp = "a parallel pipe size of ISO 228-1, G 1/16 to G 4: \"G 1/2\"",
        .calloutHelp = "\"G 1/2\" (internal), \"G 1/2 A\", \"G1/2 B\"",
    };
    return entry;
}

const StandardEntry& Iso7ParallelEntry() {
    static const StandardEntry entry{
        .number = kIso7ParallelNumber,
        .name = "ISO 7-1 Rp",
        .units = LengthUnits::Millimetres,
        .meaning = "ISO 7-1 internal parallel pipe threads Rp (fit 2 is their tolerance)",
        .itemName = "Iso71Rp1",
        .itemText = "&Rp Pipe (ISO 7-1)",
        .itemHint = "Internal parallel pipe threads Rp of ISO 7-1, which take a taper R: their "
                    "tolerance is fit 2; one start.",
        .menuWords = "internal parallel pipe threads Rp (ISO 7-1)",
        .naming = ThreadNaming::DiameterAndThreadsPerInch,
        .namePrefix = "Rp ",
        .calloutOf = Iso7ParallelCalloutOf,
        .className = Iso7ParallelClassName,
        .sizes = &Iso7ParallelSizeTable(),
        .callout = &Iso7ParallelCallout(),
        .calloutSamples = "Rp 1/2",
        .depthSample = "",
        .sizeHelp = "an internal parallel pipe size of ISO 7-1, Rp 1/16 to Rp 4: \"Rp 1/2\"",
        .calloutHelp = "\"Rp 1/2\"",
    };
    return entry;
}

const StandardEntry& NptEntry() {
    static const StandardEntry entry{
        .number = kNptNumber,
        .name = "NPT",
        .units = LengthUnits::Inches,
        .meaning = "NPT taper pipe threads (ASME B1.20.1; fit 0 only)",
        .itemName = "Npt1",
        .itemText = "&NPT Taper Pipe (ASME B1.20.1)",
        .itemHint = "American taper pipe threads NPT: 60 degrees, a taper of 1 on 16; the fit is "
                    "the exact size, one start.",
        .menuWords = "taper pipe threads NPT (ASME B1.20.1)",
        .naming = ThreadNaming::DiameterAndThreadsPerInch,
        .namePrefix = "NPT ",
        .className = TaperClassName,
        .sizes = &NptSizeTable(),
        .callout = &NptCallout(),
        .calloutSamples = "1/2-14 NPT, 1/2 NPT",
        .depthSample = "",
        .sizeHelp = "an NPT taper pipe size, 1/16 to 4: \"1/2-14 NPT\" or \"1/2 NPT\"",
        .calloutHelp = "\"1/2-14 NPT\", \"1/2 NPT\"",
        .defaultLength = NptDefaultLength,
    };
    return entry;
}

const StandardEntry& NptfEntry() {
    static const StandardEntry entry{
        .number = kNptfNumber,
        .name = "NPTF",
        .units = LengthUnits::Inches,
        .meaning = "NPTF dryseal taper pipe threads (ASME B1.20.3; fit 0 only)",
        .itemName = "Nptf1",
        .itemText = "NPT&F Dryseal Pipe (ASME B1.20.3)",
        .itemHint = "Dryseal taper pipe threads NPTF: the cone of NPT, the crests and roots "
                    "truncated by the cutter's tip; the fit is the exact size, one start.",
        .menuWords = "dryseal taper pipe threads NPTF (ASME B1.20.3)",
        .naming = ThreadNaming::DiameterAndThreadsPerInch,
        .namePrefix = "NPTF ",
        .className = TaperClassName,
        .sizes = &NptfSizeTable(),
        .callout = &NptfCallout(),
        .calloutSamples = "3/4 NPTF",
        .depthSample = "",
        .sizeHelp = "an NPTF dryseal size, 1/16 to 4: \"3/4-14 NPTF\"",
        .calloutHelp = "\"3/4 NPTF\"",
        .defaultLength = NptDefaultLength,
    };
    return entry;
}

const StandardEntry& Iso7TaperEntry() {
    static const StandardEntry entry{
        .number = kIso7TaperNumber,
        .name = "ISO 7-1 taper",
        .units = LengthUnits::Millimetres,
        .meaning = "ISO 7-1 taper pipe threads R (external) and Rc (internal) (fit 0 only)",
        .itemName = "Iso71Taper1",
        .itemText = "R/Rc T&aper Pipe (ISO 7-1)",
        .itemHint = "Taper pipe threads of ISO 7-1: R outside, Rc inside, 55 degrees, a taper of "
                    "1 on 16; the fit is the exact size, one start.",
        .menuWords = "taper pipe threads R and Rc (ISO 7-1)",
        .naming = ThreadNaming::DiameterAndThreadsPerInch,
        .namePrefix = "R ",
        .className = TaperClassName,
        .sizes = &Iso7TaperSizeTable(),
        .callout = &Iso7TaperCallout(),
        .calloutSamples = "R 1/2, R1/2, Rc 3/4",
        .depthSample = "",
        .sizeHelp = "an ISO 7-1 taper size, R 1/16 to R 4 (Rc inside): \"R 1/2\", \"Rc 3/4\"",
        .calloutHelp = "\"R 1/2\", \"R1/2\", \"Rc 3/4\"",
        .defaultLength = Iso7TaperDefaultLength,
    };
    return entry;
}

// The registry: one line per standard.
std::vector<const StandardEntry*>& Registry() {
    static std::vector<const StandardEntry*> standards{
        &IsoMetricEntry(), &UnifiedEntry(), &Iso228Entry(),    &Iso7ParallelEntry(),
        &NptEntry(),       &NptfEntry(),    &Iso7TaperEntry(),
    };
    return standards;
}

} // namespace

std::span<const StandardEntry* const> Standards() {
    return Registry();
}

const StandardEntry* FindStandard(std::int32_t number) {
    for (const StandardEntry* standard : Registry()) {
        if (standard->number == number) {
            return standard;
        }
    }
    return nullptr;
}

const StandardEntry& StandardEntryOf(const JobParameters& job) {
    const StandardEntry* standard = FindStandard(job.Standard);
    return standard != nullptr ? *standard : *Registry().front();
}

bool Follows(const JobParameters& job, const StandardEntry& standard) {
    return &StandardEntryOf(job) == &standard;
}

bool AddStandard(const StandardEntry& standard) {
    // The numbers run from 0 without a gap, so that the menu's items stand for them in order.
    if (standard.number != static_cast<std::int32_t>(Registry().size())) {
        return false;
    }
    Registry().push_back(&standard);
    return true;
}

std::string StandardChoicesText() {
    std::string text;
    for (const StandardEntry* standard : Registry()) {
        text += (text.empty() ? "" : ", ") + FormatInteger(standard->number) + " " +
                std::string(standard->meaning);
    }
    return text;
}

std::string CalloutSamplesText() {
    std::string samples;
    std::string depths;
    for (const StandardEntry* standard : Registry()) {
        if (!standard->calloutSamples.empty()) {
            samples += (samples.empty() ? "" : ", ") + std::string(standard->calloutSamples);
        }
        if (!standard->depthSample.empty()) {
            depths += (depths.empty() ? "" : ", ") + std::string(standard->depthSample);
        }
    }
    std::string text = "The thread as the drawing calls it out: " + samples;
    if (!depths.empty()) {
        text += "; a depth at the end sets the length L: " + depths;
    }
    return text;
}

std::string StandardMenuHint() {
    std::string text = "The thread standard: ";
    const std::span<const StandardEntry* const> standards = Registry();
    for (std::size_t i = 0; i < standards.size(); ++i) {
        text += i == 0 ? "" : i + 1 == standards.size() ? ", or " : ", ";
        text += standards[i]->menuWords;
    }
    return text + ".";
}

} // namespace spirocut
