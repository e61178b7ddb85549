#pragma once
// A Canadian label over in-memory recipe values for the Canadian generator
// tests: an oat bar whose label shows kilojoules, with the nutrients' units
// entered and the screen pinned to 96 dots per inch.

#include "labelgen/core/NutritionFactsPanel.h"
#include "labelgen/core/PanelTexts.h"
#include "platform/gdi/DC.h"
#include "refdata/lookups/NutrientMap.h"
#include "tests/labelmodel/LabelFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace labelgen_test {

// Values of one serving of the oat bar: 250 kcal, 1050 kJ, fat 12 g (18 %)
// with saturated 4 g and trans 0.6 g (together 23 % of 20 g), cholesterol
// 30 mg, sodium 470 mg, potassium 200 mg, vitamin A 200 RE (20 %), vitamin C
// 6 mg (10 %), calcium 110 mg (10 %), iron 1.4 mg (10 %), vitamin D 1 ug
// (20 %, shown only when chosen).
inline std::map<int, double> CanadianOatBar()
{
    return {{0, 250},  {129, 1050}, {1004, 110}, {1005, 40}, {17, 12},  {18, 4}, {21, 0.6}, {22, 30},
            {60, 470}, {58, 200},   {2, 31},     {3, 3},     {6, 5},    {1, 5},  {26, 200}, {37, 6},
            {47, 110}, {53, 1.4},   {19, 4},     {20, 2.5},  {1015, 0}, {39, 1}};
}

class CanadaGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDpi = gdi::SetScreenDpi(96);
        const struct
        {
            int key;
            const char* unit;
        } units[] = {{0, "kcal"}, {129, "kJ"}, {1004, "kcal"}, {1005, "kcal"}, {17, "g"},  {18, "g"},
                     {21, "g"},   {22, "mg"},  {60, "mg"},     {58, "mg"},     {2, "g"},   {3, "g"},
                     {6, "g"},    {1, "g"},    {26, "RE"},     {37, "mg"},     {47, "mg"}, {53, "mg"},
                     {19, "g"},   {20, "g"},   {1015, "kcal"}, {39, "ug"}};
        for (const auto& u : units) {
            CNutrientInfo info;
            info.SetNutrientKey(u.key);
            info.SetUnitOfMeasure(u.unit);
            vdk::AddNutrientInfo(info);
        }
        auto recipe = label_test::MakeRecipe("oat bar", CanadianOatBar(), 40);
        m_recipe = recipe.get();
        m_label.AddRecipe(std::move(recipe));
        UseKind(1, 0, 0);
    }
    void TearDown() override
    {
        vdk::ClearNutrientInfoList();
        gdi::SetScreenDpi(m_previousDpi);
    }

    // Canada, the label type, element type and style format; kilojoules
    // shown.
    void UseKind(int labelType, int elementType, int styleFormat)
    {
        m_label.SetCountryAndLabelType(1, labelType);
        m_label.SetElementTypeAndStyleFormat(elementType, styleFormat);
        Options().SetVoluntaryNutrient(129, true);
        m_label.RebuildNutrientRows();
    }

    // A second item for the aggregate and dual panels.
    label_test::CServingRecipe& AddSecondItem(std::map<int, double> values)
    {
        auto recipe = label_test::MakeRecipe("oat bar with milk", std::move(values), 165, 2'000'101);
        label_test::CServingRecipe& added = *recipe;
        m_label.AddRecipe(std::move(recipe));
        m_label.RebuildNutrientRows();
        return added;
    }

    CLabelOptionStore& Options() { return *m_label.GetLabelOption(); }

    // Builds the panel and answers its texts, one visual line each.
    std::vector<std::string> BuildLines()
    {
        EXPECT_TRUE(m_panel.Build(nullptr, m_label, 1.0));
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        return m_panel.GetRoot() != nullptr ? GetPanelTextLines(dc, *m_panel.GetRoot())
                                            : std::vector<std::string>();
    }

    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }

    static bool HasLine(const std::vector<std::string>& lines, const std::string& line)
    {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }

    static bool Contains(const std::vector<std::string>& lines, const std::string& part)
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    // The n-th drawn text equal to the text, or null.
    static const SPanelText* FindText(const std::vector<SPanelText>& texts, const std::string& text,
                                      int n = 0)
    {
        for (const SPanelText& t : texts)
            if (t.text == text && n-- == 0)
                return &t;
        return nullptr;
    }

    std::vector<SPanelText> BuildTexts()
    {
        EXPECT_TRUE(m_panel.Build(nullptr, m_label, 1.0));
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        return m_panel.GetRoot() != nullptr ? CollectPanelTexts(dc, *m_panel.GetRoot())
                                            : std::vector<SPanelText>();
    }

    static int IndexOf(const std::vector<std::string>& lines, const std::string& line)
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line)
                return static_cast<int>(i);
        return -1;
    }

    // The first item's values, owned by the label.
    label_test::CServingRecipe* m_recipe = nullptr;
    foodlist_test::FoodlistKindsScope m_kinds;
    label_test::CTestLabel m_label;
    CNutritionFactsPanel m_panel;
    int m_previousDpi = 0;
};

} // namespace labelgen_test
