// The panel check sees a value that runs past the rules of its column into
// the gap before the next one, even where it touches no other text and stays
// inside the frame; a rule that is merely indented (a sub-nutrient's
// separator) is no column's end.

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

    // A value at the left end of a column.
    void AddValue(const std::string& text, int column)
    {
        const std::vector<CElement*> columns = AddBand();
        CElement* row = columns[column]->AddChild(m_dc, m_column, 0, kElementCompositeRow, 11, nullptr);
        CGenerator::AddTextElement(m_dc, 0, 0, row, 5, text, 0, 400, 8, nullptr);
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
        for (const std::string& fault : faults)
            if (fault.find("runs past the end of the rules") != std::string::npos)
                return true;
        return false;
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
