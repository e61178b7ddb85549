#include "labelgen/core/LabelGeneratorChoice.h"

namespace {

using Kind = ELabelGeneratorKind;

// [element type][style format] of the adult label type.
const Kind kUSAdult[3][2] = {
    {Kind::USStandardAdultFull, Kind::USStandardAdultSimplified},
    {Kind::USTabularAdultFull, Kind::USTabularAdultSimplified},
    {Kind::USLinearAdultFull, Kind::USLinearAdultSimplified},
};
const Kind kCanadaAdult[3][2] = {
    {Kind::CanadaStandardFull, Kind::CanadaStandardSimplified},
    {Kind::CanadaTabularFull, Kind::CanadaTabularSimplified},
    {Kind::CanadaLinearFull, Kind::CanadaLinearSimplified},
};
const Kind kUSChild[3] = {Kind::USStandardChildFull, Kind::USTabularChildFull, Kind::USLinearChildFull};

Kind ChooseUS(int labelType, int elementType, int styleFormat, int supplementElementCount)
{
    switch (labelType) {
    case 1:
        return kUSAdult[elementType][styleFormat];
    case 2:
    case 3:
        return kUSChild[elementType];
    case 4:
        return Kind::USStandardChildCombined;
    case 5:
        return Kind::USAggregate;
    case 6:
        return Kind::USDualPrepared;
    case 7:
        return Kind::USSupplement;
    case 8:
        return Kind::USSupplementDualRecommendation;
    case 9:
        return Kind::USSupplementAggregate;
    case 10:
        return supplementElementCount == 1 ? Kind::USSupplement : Kind::USSupplementSplit;
    case 11:
        return Kind::USSupplementLinear;
    default:
        return Kind::None;
    }
}

Kind ChooseCanada(int labelType, int elementType, int styleFormat)
{
    switch (labelType) {
    case 1:
        return kCanadaAdult[elementType][styleFormat];
    case 5:
        return Kind::CanadaAggregateMultiProduct;
    case 6:
        return Kind::CanadaDualPrepared;
    default:
        return Kind::None;
    }
}

} // namespace

ELabelGeneratorKind ChooseLabelGenerator(int country, int labelType, int elementType, int styleFormat,
                                         int supplementElementCount)
{
    if (elementType < 0 || elementType > 2)
        elementType = 0;
    if (styleFormat != 1)
        styleFormat = 0;
    switch (country) {
    case 0:
        return ChooseUS(labelType, elementType, styleFormat, supplementElementCount);
    case 1:
        return ChooseCanada(labelType, elementType, styleFormat);
    case 3:
        // Tabular, linear and simplified Mexican panels fall back to the standard one.
        return labelType == 1 ? Kind::MexicoStandardAdultFull : Kind::None;
    default:
        return Kind::USStandardAdultFull;
    }
}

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
