#include "labelgen/core/LabelGeneratorChoice.h"

#include <gtest/gtest.h>

namespace {

struct ChoiceCase
{
    int country;
    int labelType;
    int elementType;
    int styleFormat;
    int supplementElements;
    const char* generator; // "" for none
};

const ChoiceCase kChoices[] = {
    // United States adults by element type and style format.
    {0, 1, 0, 0, 0, "CUSStandardAdultFull"},
    {0, 1, 0, 1, 0, "CUSStandardAdultSimplified"},
    {0, 1, 1, 0, 0, "CUSTabularAdultFull"},
    {0, 1, 1, 1, 0, "CUSTabularAdultSimplified"},
    {0, 1, 2, 0, 0, "CUSLinearAdultFull"},
    {0, 1, 2, 1, 0, "CUSLinearAdultSimplified"},
    // A stored element type outside 0..2 reads as standard.
    {0, 1, 5, 0, 0, "CUSStandardAdultFull"},
    {0, 1, -1, 1, 0, "CUSStandardAdultSimplified"},
    // Children's panels ignore the style format.
    {0, 2, 0, 1, 0, "CUSStandardChildFull"},
    {0, 3, 1, 1, 0, "CUSTabularChildFull"},
    {0, 2, 2, 0, 0, "CUSLinearChildFull"},
    {0, 4, 1, 1, 0, "CUSStandardChildCombined"},
    {0, 5, 0, 0, 0, "CUSAggregate"},
    {0, 6, 2, 0, 0, "CUSDualPrepared"},
    {0, 7, 0, 0, 0, "CUSSupplement"},
    {0, 8, 0, 0, 0, "CUSSupplementDualRecommendation"},
    {0, 9, 0, 0, 0, "CUSSupplementAggregate"},
    // The split supplement label with exactly one element is a plain one.
    {0, 10, 0, 0, 1, "CUSSupplement"},
    {0, 10, 0, 0, 0, "CUSSupplementSplit"},
    {0, 10, 0, 0, 2, "CUSSupplementSplit"},
    {0, 11, 0, 0, 0, "CUSSupplementLinear"},
    {0, 12, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, ""},
    // Canada.
    {1, 1, 0, 0, 0, "CCanadaStandardFull"},
    {1, 1, 0, 1, 0, "CCanadaStandardSimplified"},
    {1, 1, 1, 0, 0, "CCanadaTabularFull"},
    {1, 1, 1, 1, 0, "CCanadaTabularSimplified"},
    {1, 1, 2, 0, 0, "CCanadaLinearFull"},
    {1, 1, 2, 1, 0, "CCanadaLinearSimplified"},
    {1, 5, 0, 0, 0, "CCanadaAggregateMultiProduct"},
    {1, 6, 0, 0, 0, "CCanadaDualPrepared"},
    {1, 2, 0, 0, 0, ""},
    {1, 4, 0, 0, 0, ""},
    {1, 7, 0, 0, 0, ""},
    {1, 10, 0, 0, 1, ""},
    // Mexico has one panel.
    {3, 1, 0, 0, 0, "CMexicoStandardAdultFull"},
    {3, 1, 1, 0, 0, "CMexicoStandardAdultFull"},
    {3, 1, 2, 1, 0, "CMexicoStandardAdultFull"},
    {3, 2, 0, 0, 0, ""},
    // Any other country: the US standard adult full panel, whatever the type.
    {2, 7, 1, 1, 0, "CUSStandardAdultFull"},
    {-1, 2, 0, 0, 0, "CUSStandardAdultFull"},
};

TEST(LabelGeneratorChoiceTest, ChoosesTheGeneratorOfEachLabelKind)
{
    for (const ChoiceCase& c : kChoices) {
        const ELabelGeneratorKind kind =
            ChooseLabelGenerator(c.country, c.labelType, c.elementType, c.styleFormat, c.supplementElements);
        EXPECT_EQ(GetLabelGeneratorClassName(kind), c.generator)
            << "country " << c.country << ", type " << c.labelType << ", element " << c.elementType
            << ", style " << c.styleFormat << ", elements " << c.supplementElements;
    }
}

} // namespace
