#pragma once
// The tables of thread sizes, one for each standard that has one, read alike: the tips, the
// command line and the lists find a job's size or a designation in whichever table holds it.

#include "params/job_parameters.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

struct StandardEntry; // standard_registry.h

// One standard's table: its sizes by their place in the table.
struct SizeTable {
    std::size_t (*count)();
    // "M12 × 1.75 coarse", "1/4-20 UNC": the size as a list or a tip names it.
    std::string (*name)(std::size_t index);
    // The place of the size a designation names ("M12x1.25", "1/4-20 UNC"), if any.
    std::optional<std::size_t> (*parse)(std::string_view designation);
    // Puts the size into the job: the standard, D and P (the pitch times the starts).
    void (*apply)(std::size_t index, JobParameters& job);
    // The place of the job's size, when its standard is the table's and D and P / N are a
    // size of it.
    std::optional<std::size_t> (*jobSize)(const JobParameters& job);
    // Whether the size matches what the user typed to narrow a list ("M12", "1/4", "fine").
    bool (*matches)(std::size_t index, std::string_view filter);
    // The size's major diameter and its pitch between crests, in the standard's units.
    double (*diameter)(std::size_t index);
    double (*pitch)(std::size_t index);
};

// A size of one of the tables.
struct TableSize {
    const SizeTable* table = nullptr;
    std::size_t index = 0;
    const StandardEntry* standard = nullptr;
};

// Every table, in the order of the standards: the order their designations are tried.
std::vector<TableSize> SizeTables();

// The size a designation names in the first table that knows it.
std::optional<TableSize> ParseAnySize(std::string_view designation);
// The job's size in the table of its standard (a number no standard has reads as ISO metric),
// if D and P / N are one of it.
std::optional<TableSize> JobSize(const JobParameters& job);

// The sizes of ISO metric and of Unified threads as tables.
const SizeTable& IsoMetricSizeTable();
const SizeTable& UnifiedSizeTable();

} // namespace spirocut
