// The United States aggregate panel: one column per label item beside the
// nutrient names.

#include "labelgen/core/LabelGeneratorFactory.h"
#include "labelgen/us/USAggregate.h"
#include "tests/labelgen/LabelGenFixture.h"

#include <iostream>

namespace {

using labelgen_test::LabelGenTest;

class AggregatePanelTest : public LabelGenTest
{
protected:
    void SetUp() override
    {
        LabelGenTest::SetUp();
        m_label.SetCountryAndLabelType(0, 5);
        m_label.RemoveAllLabelItems();
        m_label.RebuildNutrientRows();
    }

    CLabelItem& AddItem(const std::string& heading, std::map<int, double> values, double grams, int key)
    {
        CLabelItem& item = m_label.AddRecipe(label_test::MakeRecipe(heading, std::move(values), grams, key));
        item.SetAlternateHeading(heading, 1);
        m_label.RebuildNutrientRows();
        return item;
    }

    void AddThreeItems()
    {
        AddItem("Plain", m_plain, 30, 2'000'201);
        AddItem("Honey", m_honey, 35, 2'000'202);
        AddItem("Nut", m_nut, 40, 2'000'203);
    }

    std::map<int, double> m_plain{{0, 110}, {1004, 20}, {17, 2},  {18, 0.5}, {21, 0},  {22, 0},   {60, 160},
                                  {2, 22},  {3, 3},     {6, 1},   {1, 3},    {25, 0},  {37, 6},   {47, 100},
                                  {53, 8}};
    std::map<int, double> m_honey{{0, 150}, {1004, 25}, {17, 2.5}, {18, 0.5}, {21, 0},  {22, 0},   {60, 210},
                                  {2, 31},  {3, 2},     {6, 12},   {1, 3},    {25, 0},  {37, 0},   {47, 200},
                                  {53, 4}};
    std::map<int, double> m_nut{{0, 190}, {1004, 80}, {17, 9},  {18, 1}, {21, 0},  {22, 0},   {60, 180},
                                {2, 24},  {3, 3},     {6, 9},   {1, 5},  {25, 0},  {37, 0},   {47, 40},
                                {53, 2}};
};

TEST_F(AggregatePanelTest, Dump)
{
    AddThreeItems();
    for (const std::string& line : BuildLines())
        std::cout << "[" << line << "]\n";
}

} // namespace
