#include "params/size_tables.h"

#include "params/thread_sizes.h"
#include "params/unified_sizes.h"

#include <array>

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

const std::array kTables = {
    SizeTable{StandardKind::IsoMetric, [] { return ThreadSizes().size(); },
              [](std::size_t i) { return ThreadSizeName(ThreadSizes()[i]); },
              [](std::string_view text) {
                  return PlaceOf(ThreadSizes(), ParseThreadSize(text), SameIso);
              },
              [](std::size_t i, JobParameters& job) { ApplyThreadSize(ThreadSizes()[i], job); },
              [](const JobParameters& job) {
                  return PlaceOf(ThreadSizes(), JobThreadSize(job), SameIso);
              }},
    SizeTable{StandardKind::Unified, [] { return UnifiedSizes().size(); },
              [](std::size_t i) { return UnifiedSizeDesignation(UnifiedSizes()[i]); },
              [](std::string_view text) {
                  return PlaceOf(UnifiedSizes(), ParseUnifiedSize(text), SameUnified);
              },
              [](std::size_t i, JobParameters& job) { ApplyUnifiedSize(UnifiedSizes()[i], job); },
              [](const JobParameters& job) {
                  return PlaceOf(UnifiedSizes(), JobUnifiedSize(job), SameUnified);
              }},
};

} // namespace

std::span<const SizeTable> SizeTables() {
    return kTables;
}

std::optional<TableSize> ParseAnySize(std::string_view designation) {
    for (const SizeTable& table : kTables) {
        if (const std::optional<std::size_t> index = table.parse(designation)) {
            return TableSize{&table, *index};
        }
    }
    return std::nullopt;
}

std::optional<TableSize> JobSize(const JobParameters& job) {
    // The table of the job's standard; a number no table has reads as the first (ISO metric).
    const SizeTable* table = &kTables.front();
    for (const SizeTable& candidate : kTables) {
        if (static_cast<std::int32_t>(candidate.standard) == job.Standard) {
            table = &candidate;
        }
    }
    if (const std::optional<std::size_t> index = table->jobSize(job)) {
        return TableSize{table, *index};
    }
    return std::nullopt;
}

} // namespace spirocut
