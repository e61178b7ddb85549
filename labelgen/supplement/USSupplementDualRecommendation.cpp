/*
 * Produces both percentages of a row by switching the nutrient-row table held in the label's
 * options: WritePercentDVCell sets the right audience's table, writes that cell, then does the
 * same for the left. The table is shared state that outlives the row, so WriteBody notes it first
 * and puts it back once the base class has written the panel. If the options are of another kind,
 * switching does nothing and the adult table is reported.
 */
#include "labelgen/supplement/USSupplementDualRecommendation.h"

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/gdi/GdiDefs.h"

#include <algorithm>

namespace {

constexpr int kLeftAudienceOption = 1020;
constexpr int kRightAudienceOption = 1021;

// The heading options (right, left) of a language.
bool HeadingOptions(int language, int& right, int& left)
{
    // An unknown language leaves right and left untouched and returns false, so the caller's
    // heading texts stay empty.
    switch (language) {
    case 1:
        right = 3026;
        left = 3025;
        return true;
    case 2:
        right = 3032;
        left = 3029;
        return true;
    case 3:
        right = 3031;
        left = 3028;
        return true;
    default:
        return false;
    }
}

} // namespace

int CUSSupplementDualRecommendation::TableTypeForAudience(int audience)
{
    switch (audience) {
    case 1:
        return kRowTableUSChildInfants;
    case 2:
        return kRowTableUSChildToddlers;
    default:
        return kRowTableUSAdult;
    }
}

void CUSSupplementDualRecommendation::SetTableType(int tableType)
{
    if (m_label == nullptr)
        return;
    if (auto* options = dynamic_cast<CLabelOptionUSSupplementDualRecommendation*>(m_label->GetLabelOption()))
        options->SetTableType(tableType);
}

int CUSSupplementDualRecommendation::GetTableType() const
{
    const auto* options =
        m_label != nullptr
            ? dynamic_cast<const CLabelOptionUSSupplementDualRecommendation*>(m_label->GetLabelOption())
            : nullptr;
    return options != nullptr ? options->GetTableType() : kRowTableUSAdult;
}

void CUSSupplementDualRecommendation::WriteBody(CElement* body)
{
    // The table the options held before is theirs again after the panel.
    const int tableType = GetTableType();
    CUSSupplement::WriteBody(body);
    SetTableType(tableType);
}

void CUSSupplementDualRecommendation::WritePercentDVHeading(CElement* row, int language, int cellWidth)
{
    gdi::CDC& dc = *m_dc;
    int rightOption = 0;
    int leftOption = 0;
    std::string right;
    std::string left;
    if (HeadingOptions(language, rightOption, leftOption)) {
        right = m_label->GetHeadingText(rightOption);
        left = m_label->GetHeadingText(leftOption);
    }
    if (MeasureText(right, 6, 700) > cellWidth)
        FitSupplementText(dc, cellWidth, right, 6, 700, false, "Arial");
    // Measured after the fitting above, so a broken heading gives the narrower box. The left
    // heading is then fitted to this same box: a right heading 300 wide makes a box of 340, and
    // with a cell of 700 and a margin of 50 the column between them takes 410.
    const int box = MeasureText(right, 6, 700) + 40;
    AddTextElement(dc, box, 0, row, 14, right, gdi::DT_CENTER, 700, 6, nullptr);
    row->AddChild(dc, std::max(0, cellWidth + GetMargin() - box), 0, kElementCompositeColumn, 8, nullptr);
    FitSupplementText(dc, box, left, 6, 700, false, "Arial");
    AddTextElement(dc, box, 0, row, 9, left, gdi::DT_CENTER, 700, 6, nullptr);
}

void CUSSupplementDualRecommendation::WritePercentDVCell(CElement* row, const CSupplementElement& element,
                                                         int itemIndex, bool inOtherSection)
{
    const int cellWidth = GetValueCellWidth(false);
    // Has to come before the cell is written, because the percentage is worked out with the table
    // then in force.
    SetTableType(TableTypeForAudience(m_label->GetEnumOption(kRightAudienceOption)));
    const int rightWidth = WritePercentDVCellPlaced(row, element, itemIndex, inOtherSection, 17);
    const int margin = GetMargin();
    // With a cell of 400, a right cell of 120, a margin of 40 and "100%" 160 wide, this gives 600
    // - 120 - 100 - 40 = 340. A wide right cell can make it negative, hence the clamp to zero
    // below.
    const int spacer =
        cellWidth + cellWidth / 2 - rightWidth - (margin + MeasureText("100%", 8, 400)) / 2 - margin;
    row->AddChild(*m_dc, std::max(0, spacer), 0, kElementCompositeColumn, 8, nullptr);
    SetTableType(TableTypeForAudience(m_label->GetEnumOption(kLeftAudienceOption)));
    WritePercentDVCellPlaced(row, element, itemIndex, inOtherSection, 8);
}
