// The panel check sees a value that runs past the rules of its column into
// the gap before the next one, even where it touches no other text and stays
// inside the frame; a rule that is merely indented (a sub-nutrient's
// separator) is no column's end. It sees a value pushed onto a rule, and a
// text running past the width the panel is built at, though the measured
// panel, and the frame drawn round it, grow with it.

#include "labelgen/core/PanelGeometry.h"
#include "labelgen/core/Generator.h"
#include "labelgen/layout/Element.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGap = 200;
const char* const kValue = "35000 mg 1000%";

class PanelGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDpi = gdi::SetScreenDpi(96);
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        m_column = CGenerator::MeasureTextWidth(m_dc, kValue, 8, 400) - kGap / 2;
        NewPanel();
    }
    // An empty panel: a margin and the body.
    void NewPanel()
    {
        CElementStyle style;
        style.SetStretch(true);
        style.SetFixedSize(3 * m_column, 0);
        m_root = CreateLayoutElement(style, kElementTable);
        m_root->AddChild(m_dc, 90, 0, kElementCompositeColumn, 5, nullptr);
        m_body = m_root->AddChild(m_dc, 2 * m_column + kGap, 0, kElementCompositeColumn, 5, nullptr);
    }
    void TearDown() override
    {
        m_root.reset();
        m_dc.DeleteDC();
        gdi::SetScreenDpi(m_previousDpi);
    }

    // A band of two columns with a gap between them; answers the columns.
    std::vector<CElement*> AddBand()
    {
        CElement* band = m_body->AddChild(m_dc, 2 * m_column + kGap, 0, kElementCompositeRow, 11, nullptr);
        CElement* first = band->AddChild(m_dc, m_column, 0, kElementCompositeColumn, 5, nullptr);
        band->AddChild(m_dc, kGap, 0, kElementCompositeColumn, 5, nullptr);
        CElement* second = band->AddChild(m_dc, m_column, 0, kElementCompositeColumn, 5, nullptr);
        return {first, second};
    }

    // A rule across each column of a band, the second's indented.
    void AddRules(int secondIndent = 0)
    {
        const std::vector<CElement*> columns = AddBand();
        for (int i = 0; i < 2; ++i) {
            const int indent = i == 1 ? secondIndent : 0;
            const CElementPoint nudge{indent, 0};
            CElement* rule =
                columns[i]->AddChild(m_dc, m_column - indent, 15, kElementCompositeRow, 11, &nudge);
            rule->AddChild(m_dc, m_column - indent, 15, kElementLine, 5, nullptr);
        }
    }

    // A value at the left end of a column, moved down by the nudge.
    void AddValue(const std::string& text, int column, int down = 0)
    {
        const std::vector<CElement*> columns = AddBand();
        CElement* row = columns[column]->AddChild(m_dc, m_column, 0, kElementCompositeRow, 11, nullptr);
        const CElementPoint nudge{0, down};
        CGenerator::AddTextElement(m_dc, 0, 0, row, 5, text, 0, 400, 8, &nudge);
    }

    std::vector<std::string> Faults()
    {
        m_root->Arrange(m_dc);
        RECT extent{};
        m_root->Measure(m_dc, extent);
        return CheckPanelGeometry(*m_root, extent.right - extent.left, extent.bottom - extent.top + 200, 720,
                                  8, 50);
    }

    static bool RunsPast(const std::vector<std::string>& faults)
    {
        return Says(faults, "runs past the end of the rules");
    }

    static bool Says(const std::vector<std::string>& faults, const std::string& part)
    {
        for (const std::string& fault : faults)
            if (fault.find(part) != std::string::npos)
                return true;
        return false;
    }

    static std::string Lines(const std::vector<std::string>& faults)
    {
        std::string text;
        for (const std::string& fault : faults)
            text += "\n  " + fault;
        return text;
    }

    int m_previousDpi = 0;
    gdi::CDC m_dc;
    std::unique_ptr<CElement> m_root;
    // Columns a value of this text overruns by half the gap between them.
    int m_column = 0;
    CElement* m_body = nullptr;
};

} // namespace

TEST_F(PanelGeometryTest, AValueRunningPastItsColumnsRulesIsAFaultThoughItTouchesNothing)
{
    AddRules();
    AddValue(kValue, 0);
    AddRules();
    const std::vector<std::string> faults = Faults();
    ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? std::string() : faults.front());
    EXPECT_TRUE(RunsPast(faults)) << faults.front();
}

TEST_F(PanelGeometryTest, AValueWithinItsColumnOrBelowAnIndentedRuleIsNone)
{
    AddRules();
    AddValue("35000 mg", 0);
    // A top-level name under a sub-nutrient's indented separator.
    AddRules(300);
    AddValue("Protein", 1);
    AddRules();
    const std::vector<std::string> faults = Faults();
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// A value its row pushes down (a name broken onto a second line that its
// row does not hold) onto the rule under the row: the rule strikes it out,
// though it touches no other text and stays inside the frame. Right above
// the rule, as the row holds it, it is none.
TEST_F(PanelGeometryTest, AValueLyingOnARuleIsAFault)
{
    const int lineHeight = CGenerator::GetTextLineHeight(m_dc);
    const struct
    {
        int down;
        bool fault;
    } cases[] = {{0, false}, {lineHeight / 4, true}, {lineHeight / 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("moved down " + std::to_string(c.down));
        NewPanel();
        AddRules();
        AddValue("20", 0, c.down);
        AddRules();
        const std::vector<std::string> faults = Faults();
        EXPECT_EQ(Says(faults, "\"20\" at "), c.fault) << Lines(faults);
        EXPECT_EQ(Says(faults, "lies on the rule at"), c.fault) << Lines(faults);
    }
}

// A footnote written as one line beside the body, wider than the panel: the
// measured panel and its frame grow with it, its rules do not; the check
// holds the text to the width the panel is built at.
TEST_F(PanelGeometryTest, ATextRunningPastTheWidthThePanelIsBuiltAtIsAFault)
{
    AddRules();
    std::string footnote = "* Amount in";
    while (CGenerator::MeasureTextWidth(m_dc, footnote, 6, 400) < 4 * m_column)
        footnote += " almond walnut butter cake";
    CElement* row = m_body->AddChild(m_dc, 0, 0, kElementCompositeRow, 11, nullptr);
    CGenerator::AddTextElement(m_dc, 0, 0, row, 5, footnote, 0, 400, 6, nullptr);
    const std::vector<std::string> faults = Faults();
    EXPECT_TRUE(Says(faults, "\"" + footnote + "\" at ")) << Lines(faults);
    EXPECT_TRUE(Says(faults, "is not inside the frame of " + std::to_string(3 * m_column) + " by"))
        << Lines(faults);
}
