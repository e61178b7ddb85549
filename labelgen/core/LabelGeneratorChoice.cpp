/*
 * Turns a label's settings into one generator kind, and a kind into its class name, without
 * creating anything. ChooseLabelGenerator first brings the element type and style format into
 * range, then branches on the country. The United States and Canada each have a function that
 * switches on the label type and, for adult labels, indexes a table; those tables rely on the
 * earlier range step. A label type that a known country does not offer ends as Kind::None, which
 * GetLabelGeneratorClassName turns into an empty string.
 */
#include "labelgen/core/LabelGeneratorChoice.h"

#include "foundation/types/Codes.h"

namespace {

using Kind = ELabelGeneratorKind;

// [element type][style format] of the adult label type.
const Kind kUSAdult[3][2] = {
    {Kind::USStandardAdultFull, Kind::USStandardAdultSimplified},
    {Kind::USTabularAdultFull, Kind::USTabularAdultSimplified},
    {Kind::USLinearAdultFull, Kind::USLinearAdultSimplified},
};
// Uses the same index order as the United States table. Rows must stay standard, tabular, linear
// and columns full, simplified, because the raw setting numbers are the indexes.
const Kind kCanadaAdult[3][2] = {
    {Kind::CanadaStandardFull, Kind::CanadaStandardSimplified},
    {Kind::CanadaTabularFull, Kind::CanadaTabularSimplified},
    {Kind::CanadaLinearFull, Kind::CanadaLinearSimplified},
};
// Indexed by element type alone: the child kinds have no simplified form, so the style format has
// no effect on them.
const Kind kUSChild[3] = {Kind::USStandardChildFull, Kind::USTabularChildFull, Kind::USLinearChildFull};

// Expects elementType in 0 to 2 and styleFormat in 0 to 1, since both index arrays unchecked. For
// a standard adult label, elementType 2 with styleFormat 1 reads kUSAdult[2][1], which is
// USLinearAdultSimplified.
Kind ChooseUS(int labelType, int elementType, int styleFormat, int supplementElementCount)
{
    switch (labelType) {
    case ulvo::kLabelStandardAdult:
        return kUSAdult[elementType][styleFormat];
    case ulvo::kLabelChildren1To4:
    case ulvo::kLabelInfants:
        return kUSChild[elementType];
    case ulvo::kLabelChildrenCombined:
        return Kind::USStandardChildCombined;
    case ulvo::kLabelAggregate:
        return Kind::USAggregate;
    case ulvo::kLabelDual:
        return Kind::USDualPrepared;
    case ulvo::kLabelSupplementFacts:
        return Kind::USSupplement;
    case ulvo::kLabelSupplementDualRecommendation:
        return Kind::USSupplementDualRecommendation;
    case ulvo::kLabelSupplementAggregate:
        return Kind::USSupplementAggregate;
    case ulvo::kLabelSupplementSplit:
        // Exactly one supplement element gives the plain panel. Counts of 0, 2 or more give the
        // split one.
        return supplementElementCount == 1 ? Kind::USSupplement : Kind::USSupplementSplit;
    case ulvo::kLabelSupplementLinear:
        return Kind::USSupplementLinear;
    default:
        return Kind::None;
    }
}

// Has the same index preconditions as ChooseUS. Child and supplement label types have no case here
// and yield None.
Kind ChooseCanada(int labelType, int elementType, int styleFormat)
{
    switch (labelType) {
    case ulvo::kLabelStandardAdult:
        return kCanadaAdult[elementType][styleFormat];
    case ulvo::kLabelAggregate:
        return Kind::CanadaAggregateMultiProduct;
    case ulvo::kLabelDual:
        return Kind::CanadaDualPrepared;
    default:
        return Kind::None;
    }
}

} // namespace

ELabelGeneratorKind ChooseLabelGenerator(int country, int labelType, int elementType, int styleFormat,
                                         int supplementElementCount)
{
    // Must run before the country switch, as the tables are indexed with these values. An
    // elementType of 7 with a styleFormat of 5 becomes 0 and 0, the standard full entry.
    if (elementType < 0 || elementType > 2)
        elementType = 0;
    if (styleFormat != 1)
        styleFormat = 0;
    switch (country) {
    case ulvo::kCountryUnitedStates:
        return ChooseUS(labelType, elementType, styleFormat, supplementElementCount);
    case ulvo::kCountryCanada:
        return ChooseCanada(labelType, elementType, styleFormat);
    case ulvo::kCountryMexico:
        // Tabular, linear and simplified Mexican panels fall back to the standard one.
        return labelType == ulvo::kLabelStandardAdult ? Kind::MexicoStandardAdultFull : Kind::None;
    default:
        return Kind::USStandardAdultFull;
    }
}

// Each string repeats by hand the name of the class that CLabelGeneratorFactory::CreateGenerator
// makes for that kind, so a renamed class needs its text changed here too. The final return covers
// values outside the enumerators.
std::string GetLabelGeneratorClassName(ELabelGeneratorKind kind)
{
    switch (kind) {
    case Kind::None:
        return std::string();
    case Kind::USStandardAdultFull:
        return "CUSStandardAdultFull";
    case Kind::USStandardAdultSimplified:
        return "CUSStandardAdultSimplified";
    case Kind::USTabularAdultFull:
        return "CUSTabularAdultFull";
    case Kind::USTabularAdultSimplified:
        return "CUSTabularAdultSimplified";
    case Kind::USLinearAdultFull:
        return "CUSLinearAdultFull";
    case Kind::USLinearAdultSimplified:
        return "CUSLinearAdultSimplified";
    case Kind::USStandardChildFull:
        return "CUSStandardChildFull";
    case Kind::USTabularChildFull:
        return "CUSTabularChildFull";
    case Kind::USLinearChildFull:
        return "CUSLinearChildFull";
    case Kind::USStandardChildCombined:
        return "CUSStandardChildCombined";
    case Kind::USAggregate:
        return "CUSAggregate";
    case Kind::USDualPrepared:
        return "CUSDualPrepared";
    case Kind::USSupplement:
        return "CUSSupplement";
    case Kind::USSupplementDualRecommendation:
        return "CUSSupplementDualRecommendation";
    case Kind::USSupplementAggregate:
        return "CUSSupplementAggregate";
    case Kind::USSupplementSplit:
        return "CUSSupplementSplit";
    case Kind::USSupplementLinear:
        return "CUSSupplementLinear";
    case Kind::CanadaStandardFull:
        return "CCanadaStandardFull";
    case Kind::CanadaStandardSimplified:
        return "CCanadaStandardSimplified";
    case Kind::CanadaTabularFull:
        return "CCanadaTabularFull";
    case Kind::CanadaTabularSimplified:
        return "CCanadaTabularSimplified";
    case Kind::CanadaLinearFull:
        return "CCanadaLinearFull";
    case Kind::CanadaLinearSimplified:
        return "CCanadaLinearSimplified";
    case Kind::CanadaAggregateMultiProduct:
        return "CCanadaAggregateMultiProduct";
    case Kind::CanadaDualPrepared:
        return "CCanadaDualPrepared";
    case Kind::MexicoStandardAdultFull:
        return "CMexicoStandardAdultFull";
    }
    return std::string();
}
