/*
 * Turns one fixed recipe into a finished panel and hands the result back as plain lines of text
 * that a test can compare. SetUp enters the units, then adds the recipe, then rebuilds the label's
 * rows; a test changes settings through Options() and calls BuildLines. The element tree stays in
 * m_panel after a build, so a test can also inspect its structure. The nutrient list and the
 * screen resolution are shared by the whole process, so TearDown resets both.
 */
#pragma once
// A United States label over in-memory recipe values for the generator and
// panel tests, with the nutrients' units entered and the screen pinned to 96
// dots per inch.

#include "labelgen/core/NutritionFactsPanel.h"
#include "labelgen/core/PanelTexts.h"
#include "platform/gdi/DC.h"
#include "refdata/lookups/NutrientMap.h"
#include "tests/labelmodel/LabelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace labelgen_test {

class LabelGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDpi = gdi::SetScreenDpi(96);
        // The keys are the same ones the recipe below uses, so each of its values has a unit. A
        // nutrient added to one list belongs in the other too.
        const struct
        {
            int key;
            const char* unit;
        } units[] = {{0, "kcal"}, {1004, "kcal"}, {17, "g"},  {18, "g"},  {21, "g"}, {22, "mg"},
                     {60, "mg"},  {58, "mg"},     {2, "g"},   {3, "g"},   {6, "g"},  {1, "g"},
                     {25, "IU"},  {37, "mg"},     {47, "mg"}, {53, "mg"}, {38, "IU"}};
        for (const auto& u : units) {
            CNutrientInfo info;
            info.SetNutrientKey(u.key);
            info.SetUnitOfMeasure(u.unit);
            vdk::AddNutrientInfo(info);
        }
        m_label.AddRecipe(label_test::MakeRecipe("oat bar",
                                                 {{0, 250},
                                                  {1004, 110},
                                                  {17, 12},
                                                  {18, 3},
                                                  {21, 0},
                                                  {22, 30},
                                                  {60, 470},
                                                  {58, 200},
                                                  {2, 31},
                                                  {3, 0},
                                                  {6, 5},
                                                  {1, 5},
                                                  {25, 200},
                                                  {37, 2},
                                                  {47, 200},
                                                  {53, 1.8},
                                                  {38, 80}},
                                                 40));
        m_label.RebuildNutrientRows();
    }
    void TearDown() override
    {
        // Empties the whole list, not just the entries made in SetUp.
        vdk::ClearNutrientInfoList();
        gdi::SetScreenDpi(m_previousDpi);
    }

    // A reference to the label's own options, so a change acts on m_label directly.
    CLabelOptionStore& Options() { return *m_label.GetLabelOption(); }

    // Builds the panel and answers its texts, one visual line each.
    std::vector<std::string> BuildLines(bool expectGenerator = true)
    {
        // Pass false for a label kind that has no generator. A mismatch is reported without
        // stopping, and the lines are still returned.
        EXPECT_EQ(m_panel.Build(nullptr, m_label, 1.0), expectGenerator);
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // Without a root there is nothing to read, and the answer is an empty list.
        return m_panel.GetRoot() != nullptr ? GetPanelTextLines(dc, *m_panel.GetRoot())
                                            : std::vector<std::string>();
    }

    // The lines joined by blanks, so wrapped paragraphs read as sentences.
    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + " ";
        return all;
    }

    static bool HasLine(const std::vector<std::string>& lines, const std::string& line)
    {
        // The whole line must match, including the tabs between its cells.
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }

    // Declared before the label and the panel, so it is set up before them and outlives them.
    foodlist_test::FoodlistKindsScope m_kinds;
    label_test::CTestLabel m_label;
    CNutritionFactsPanel m_panel;
    int m_previousDpi = 0;
};

} // namespace labelgen_test
