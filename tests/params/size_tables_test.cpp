// The tables of sizes read alike: every size put into a job is found again as the job's size in
// the table of its standard, in millimetres and in inches.

#include "params/size_tables.h"
#include "params/standard_registry.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace spirocut {
namespace {

class EverySizeTable : public testing::TestWithParam<LengthUnits> {};

TEST_P(EverySizeTable, shouldFindEverySizeItPutIntoAJob) {
    for (const TableSize& size : SizeTables()) {
        const SizeTable& table = *size.table;
        ASSERT_GT(table.count(), 0u);
        for (std::size_t i = 0; i < table.count(); ++i) {
            JobParameters job;
            job.Units = static_cast<std::int32_t>(GetParam());
            job.N = 2;
            table.apply(i, job);
            EXPECT_EQ(size.standard->number, job.Standard);
            const std::optional<TableSize> found = JobSize(job);
            ASSERT_TRUE(found.has_value()) << table.name(i);
            EXPECT_EQ(&table, found->table) << table.name(i);
            EXPECT_EQ(i, found->index) << table.name(i);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Units, EverySizeTable,
                         testing::Values(LengthUnits::Millimetres, LengthUnits::Inches),
                         [](const testing::TestParamInfo<LengthUnits>& info) {
                             return std::string(info.param == LengthUnits::Inches ? "Inches"
                                                                                  : "Millimetres");
                         });

// A job keeps its standard's number; only that standard's table names its size, and a number
// no standard has reads as ISO metric.
TEST(SizeTables, shouldLookOnlyInTheTableOfTheJobsStandard) {
    JobParameters job;
    job.Units = static_cast<std::int32_t>(LengthUnits::Millimetres);
    job.N = 1;
    job.D = 12.7; // 1/2 inch
    job.P = 25.4 / 13.0;
    job.Standard = kUnifiedNumber;
    ASSERT_TRUE(JobSize(job).has_value());
    EXPECT_EQ("1/2-13 UNC", JobSize(job)->table->name(JobSize(job)->index));
    job.Standard = kIsoMetricNumber;
    EXPECT_FALSE(JobSize(job).has_value());
    job.D = 12.0;
    job.P = 1.75;
    job.Standard = 7;
    ASSERT_TRUE(JobSize(job).has_value());
    EXPECT_EQ(kIsoMetricNumber, JobSize(job)->standard->number);
}

TEST(SizeTables, shouldHaveOneTablePerStandard) {
    std::set<std::int32_t> standards;
    std::set<const SizeTable*> tables;
    for (const TableSize& size : SizeTables()) {
        EXPECT_TRUE(standards.insert(size.standard->number).second);
        EXPECT_TRUE(tables.insert(size.table).second);
        EXPECT_EQ(size.standard->sizes, size.table);
    }
    EXPECT_EQ(SizeTables().size(), standards.size());
}

struct DesignationRow {
    const char* name;
    const char* designation;
    std::optional<std::int32_t> standard; // empty: no table knows it
    const char* sizeName;
};

class AnySizeDesignation : public testing::TestWithParam<DesignationRow> {};

TEST_P(AnySizeDesignation, shouldBeReadInTheTableThatKnowsIt) {
    const DesignationRow& row = GetParam();
    const std::optional<TableSize> size = ParseAnySize(row.designation);
    ASSERT_EQ(row.standard.has_value(), size.has_value()) << row.designation;
    if (size) {
        EXPECT_EQ(*row.standard, size->standard->number);
        EXPECT_EQ(size->standard->sizes, size->table);
        EXPECT_EQ(row.sizeName, size->table->name(size->index));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Designations, AnySizeDesignation,
    testing::Values(DesignationRow{"isoFine", "M12x1.25", kIsoMetricNumber,
                                   "M12 \xC3\x97 1.25 fine"},
                    DesignationRow{"isoCoarse", "m20", kIsoMetricNumber, "M20 \xC3\x97 2.5 coarse"},
                    DesignationRow{"unified", "1/4-20 UNC", kUnifiedNumber, "1/4-20 UNC"},
                    DesignationRow{"numbered", "#10-32", kUnifiedNumber, "#10-32 UNF"},
                    DesignationRow{"none", "bolt", std::nullopt, ""}),
    [](const testing::TestParamInfo<DesignationRow>& info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace spirocut
