// The recipe report's Nutrients section is the multi-column kind with one
// serving column per group, not the report framework's plain table, while
// the Multi-Column section stays the window's own kind.

#include "reports/analysis/RecipeReport.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/lists/MultiColumnReport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(RecipeReportNutrientsSection, TheReportMakesTheServingColumnKindFor34)
{
    CRecipeReportHandler report;
    struct Case
    {
        int id;
        const char* title;
        bool nutrientsKind;
        int handlerSection;
    };
    for (const Case& c : {Case{34, "Nutrients", true, 34}, Case{49, "Multi-Column", false, 49}}) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<CReportSection> section(report.CreateSection(c.id));
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->GetId(), c.id);
        EXPECT_EQ(section->GetTitle(), c.title);
        EXPECT_EQ(dynamic_cast<CRecipeNutrientsMultiColumnReportSection*>(section.get()) != nullptr,
                  c.nutrientsKind);
        EXPECT_EQ(dynamic_cast<CRecipeNutrientsReportSection*>(section.get()), nullptr);
        auto* multiColumn = dynamic_cast<CRecipeMultiColumnReportSection*>(section.get());
        ASSERT_NE(multiColumn, nullptr);
        EXPECT_EQ(multiColumn->GetMultiColumnHandler().GetReportSectionId(), c.handlerSection);
        // Only the per-serving column, whatever the window's switches say.
        EXPECT_EQ(dynamic_cast<CRecipeNutrientsReportHandler*>(&multiColumn->GetMultiColumnHandler()) !=
                      nullptr,
                  c.nutrientsKind);
        if (c.nutrientsKind) {
            EXPECT_TRUE(multiColumn->GetMultiColumnHandler().IsPerServingShown());
            EXPECT_FALSE(multiColumn->GetMultiColumnHandler().IsPer100gShown());
            EXPECT_FALSE(multiColumn->GetMultiColumnHandler().IsRecommendationShown());
        }
    }
}

} // namespace
