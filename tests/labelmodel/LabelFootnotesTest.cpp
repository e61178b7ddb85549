// Which labels carry the standard footnote, by country, element type, style
// format and the footnote switch.

#include "labelmodel/label/LabelFootnotes.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/options/LabelOptionKinds.h"

#include <gtest/gtest.h>

namespace {

TEST(LabelFootnotes, StandardFootnoteLabelsByCountryElementAndFormat)
{
    // For country 0 the footnote needs element type 0, style format 0 and the switch on: changing
    // one of them drops it. Country 1 lacks it even with those settings, while country 3 carries
    // it in format 1 with the switch off.
    const struct
    {
        int country;
        int elementType;
        int styleFormat;
        bool shown;
        bool standard;
    } cases[] = {
        {0, 0, 0, true, true},  {0, 0, 1, true, false}, {0, 0, 0, false, false}, {0, 1, 0, true, false},
        {0, 2, 0, true, false}, {1, 0, 0, true, false}, {3, 0, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.country) + " " + std::to_string(c.elementType) + " " +
                     std::to_string(c.styleFormat) + " " + std::to_string(c.shown));
        CLabel label(2'000'500, 1, CLabel::kDataType);
        label.CreateLists();
        label.SetLabelOption(CreateLabelOption(c.country, 1).release());
        label.SetElementTypeAndStyleFormat(c.elementType, c.styleFormat);
        label.SetShowStandardFootnote(c.shown);
        // Checks that the setters took hold, so that a false answer below comes from the rule and
        // not from a setting that was lost.
        ASSERT_EQ(label.GetCountry(), c.country);
        ASSERT_EQ(label.GetLabelElementType(), c.elementType);
        ASSERT_EQ(label.GetStyleFormat(), c.styleFormat);
        EXPECT_EQ(IsStandardFootnoteLabel(label), c.standard);
    }
}

} // namespace
