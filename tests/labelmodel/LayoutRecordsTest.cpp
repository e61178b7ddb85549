// The element style and displayed nutrient row records.

#include "labelmodel/layout/ElementStyle.h"
#include "labelmodel/layout/LabelNutrientRow.h"

#include <gtest/gtest.h>

namespace {

TEST(ElementStyle, DrawsWithArialUnlessAFontRecordIsSet)
{
    CElementStyle style;
    EXPECT_EQ(style.face, "Microsoft Sans Serif");
    EXPECT_EQ(style.GetDrawingFaceName(), "Arial");
    EXPECT_EQ(style.GetDrawingPointSize(), 10);
    EXPECT_EQ(style.GetDrawingWeight(), 400);
    EXPECT_EQ(style.format, 0u);
    EXPECT_FALSE(style.HasFontRecord());

    CElementFontRecord record;
    record.height = 14;
    record.weight = 700;
    record.SetFaceName("Times New Roman");
    style.SetFontRecord(record);
    EXPECT_EQ(style.GetDrawingFaceName(), "Times New Roman");
    EXPECT_EQ(style.GetDrawingPointSize(), 14);
    EXPECT_EQ(style.GetDrawingWeight(), 700);

    // A face name longer than the record keeps 31 characters and its end.
    record.SetFaceName(std::string(40, 'x'));
    EXPECT_EQ(record.GetFaceName(), std::string(31, 'x'));
}

TEST(ElementStyle, CopiesAreIndependent)
{
    CElementStyle style;
    style.SetText("Nutrition Facts");
    style.SetFixedSize(2880, 300);
    style.SetOffset(10, 20);
    style.SetNudge(-5, 5);
    style.SetPlacementCode(7);
    style.SetStretch(true);
    CElementStyle copy = style;
    style.SetText("changed");
    style.SetOffset(0, 0);
    EXPECT_EQ(copy.GetText(), "Nutrition Facts");
    EXPECT_EQ(copy.GetFixedWidth(), 2880);
    EXPECT_EQ(copy.GetFixedHeight(), 300);
    EXPECT_EQ(copy.GetOffset(), (CElementPoint{10, 20}));
    EXPECT_EQ(copy.GetNudge(), (CElementPoint{-5, 5}));
    EXPECT_EQ(copy.GetPlacementCode(), 7);
    EXPECT_TRUE(copy.GetStretch());
}

TEST(LabelNutrientRow, NamesByLanguage)
{
    CLabelNutrientRow row;
    EXPECT_EQ(row.nutrientKey, -1);
    EXPECT_EQ(row.unitText, "Undef Measure");
    EXPECT_EQ(row.GetComment(), "Undef Comment");
    row.SetName(1, "Total Fat");
    row.SetName(2, "Lipides");
    row.SetName(3, "Grasa Total");
    row.SetName(0, "ignored");
    row.SetName(4, "ignored");
    row.SetSentenceName(2, "lipides");
    EXPECT_EQ(row.GetName(1), "Total Fat");
    EXPECT_EQ(row.GetName(2), "Lipides");
    EXPECT_EQ(row.GetName(3), "Grasa Total");
    EXPECT_EQ(row.GetName(4), "");
    EXPECT_EQ(row.GetName(0), "");
    EXPECT_EQ(row.GetSentenceName(2), "lipides");
    EXPECT_EQ(row.GetSentenceName(1), "");

    EXPECT_EQ(row.GetDisplayName(false), "Total Fat");
    EXPECT_EQ(row.GetDisplayName(true), "Total Fat / Grasa Total");
    row.primaryLanguage = 2;
    row.secondaryLanguage = 1;
    EXPECT_EQ(row.GetDisplayName(true), "Lipides / Total Fat");

    CLabelNutrientRow monolingual;
    monolingual.SetName(1, "Sodium");
    EXPECT_EQ(monolingual.GetDisplayName(true), "Sodium / ");
}

} // namespace
