#include "params/size_tables.h"

#include "params/standard_registry.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"

#include <span>

namespace spirocut {

namespace {

// The place of a size in its table's span.
template <typename Size>
std::optional<std::size_t> PlaceOf(std::span<const Size> sizes, const std::optional<Size>& size,
                                   bool (*same)(const Size&, const Size&)) {
    if (!size) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (same(sizes[i], *size)) {
            return i;
        }
    }
    return std::nullopt;
}

bool SameIso(const ThreadSize& a, const ThreadSize& b) {
    return a.diameter == b.diameter && a.pitch == b.pitch;
}

bool SameUnified(const UnifiedSize& a, const UnifiedSize& b) {
    return a.diameter == b.diameter && a.tpi == b.tpi;
}

const SizeTable kIsoMetricTable{
    [] { return ThreadSizes().size(); },
    [](std::size_t i) { return ThreadSizeName(ThreadSizes()[i]); },
    [](std::string_view text) { return PlaceOf(ThreadSizes(), ParseThreadSize(text), SameIso); },
    [](std::size_t i, JobParameters& job) { ApplyThreadSize(ThreadSizes()[i], job); },
    [](const JobParameters& job) { return PlaceOf(ThreadSizes(), JobThreadSize(job), SameIso); },
    [](std::size_t i, std::string_view filter) {
        return ThreadSizeMatches(ThreadSizes()[i], filter);
    },
    [](std::size_t i) { return ThreadSizes()[i].diameter; },
    [](std::size_t i) { return ThreadSizes()[i].pitch; },
};

const SizeTable kUnifiedTable{
    [] { return UnifiedSizes().size(); },
    [](std::size_t i) { return UnifiedSizeDesignation(UnifiedSizes()[i]); },
    [](std::string_view text) {
        return PlaceOf(UnifiedSizes(), ParseUnifiedSize(text), SameUnified);
    },
    [](std::size_t i, JobParameters& job) { ApplyUnifiedSize(UnifiedSizes()[i], job); },
    [](const JobParameters& job) {
        return PlaceOf(UnifiedSizes(), JobUnifiedSize(job), SameUnified);
    },
    [](std::size_t i, std::string_view filter) {
        return UnifiedSizeMatches(UnifiedSizes()[i], filter);
    },
    [](std::size_t i) { return UnifiedSizes()[i].diameter; },
    [](std::size_t i) { return UnifiedPitch(UnifiedSizes()[i]); },
};

} // namespace

std::vector<TableSize> SizeTables() {
    std::vector<TableSize> tables;
    for (const StandardEntry* standard : Standards()) {
        if (standard->sizes != nullptr) {
            tables.push_back({standard->sizes, 0, standard});
        }
    }
    return tables;
}

std::optional<TableSize> ParseAnySize(std::string_view designation) {
    for (TableSize size : SizeTables()) {
        if (const std::optional<std::size_t> index = size.table->parse(designation)) {
            size.index = *index;
            return size;
        }
    }
    return std::nullopt;
}

std::optional<TableSize> JobSize(const JobParameters& job) {
    const StandardEntry& standard = StandardEntryOf(job);
    if (standard.sizes == nullptr) {
        return std::nullopt;
    }
    if (const std::optional<std::size_t> index = standard.sizes->jobSize(job)) {
        return TableSize{standard.sizes, *index, &standard};
    }
    return std::nullopt;
}

const SizeTable& IsoMetricSizeTable() {
    return kIsoMetricTable;
}

const SizeTable& UnifiedSizeTable() {
    return kUnifiedTable;
}

} // namespace spirocut
