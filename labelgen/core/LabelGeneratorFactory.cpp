/*
 * Creates the panel generator that suits a label. The work has two steps: the label's settings are
 * reduced to an ELabelGeneratorKind by the free function ChooseLabelGenerator, and a switch then
 * constructs the class for that kind. Nothing is kept between calls, so each successful call hands
 * the caller a separate object that it owns. A kind of None travels through as a null pointer, not
 * as an error.
 */
#include "labelgen/core/LabelGeneratorFactory.h"

#include "labelgen/canada/CanadaAggregate.h"
#include "labelgen/canada/CanadaDual.h"
#include "labelgen/canada/CanadaLinear.h"
#include "labelgen/canada/CanadaStandard.h"
#include "labelgen/canada/CanadaTabular.h"
#include "labelgen/mexico/MexicoStandard.h"
#include "labelgen/supplement/USSupplement.h"
#include "labelgen/supplement/USSupplementAggregate.h"
#include "labelgen/supplement/USSupplementDualRecommendation.h"
#include "labelgen/supplement/USSupplementLinear.h"
#include "labelgen/supplement/USSupplementSplit.h"
#include "labelgen/us/USAggregate.h"
#include "labelgen/us/USChild.h"
#include "labelgen/us/USDual.h"
#include "labelgen/us/USLinear.h"
#include "labelgen/us/USStandard.h"
#include "labelgen/us/USTabular.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"

// Callers must be ready for null. A Canadian label with a child label type, for example, is given
// the kind None by ChooseGenerator, and CreateGenerator then returns nullptr.
std::unique_ptr<CCompositeLabel> CLabelGeneratorFactory::CreateLabelGenerator(const CLabelInterface& label)
{
    return CreateGenerator(ChooseGenerator(label));
}

// Only reads the label, so it can be used to learn the kind without constructing a generator.
ELabelGeneratorKind CLabelGeneratorFactory::ChooseGenerator(const CLabelInterface& label)
{
    // The supplement element count decides between the plain and the split
    // supplement panel of label type 10.
    const CLabelOptionStore* options = label.GetLabelOption();
    // A label without options counts as having 0 supplement elements. With United States label
    // type 10 that is not 1, so the choice is the split panel.
    const int supplementElements = options != nullptr ? options->GetSupplementElementArray().GetCount() : 0;
    return ChooseLabelGenerator(label.GetCountry(), label.GetLabelType(), label.GetLabelElementType(),
                                label.GetStyleFormat(), supplementElements);
}

// Each case makes a concrete class and returns it as its CCompositeLabel base. The kind is the
// sole input, so the generator knows nothing yet about the label it was chosen for.
std::unique_ptr<CCompositeLabel> CLabelGeneratorFactory::CreateGenerator(ELabelGeneratorKind kind)
{
    switch (kind) {
    case ELabelGeneratorKind::USStandardAdultFull:
        return std::make_unique<CUSStandardAdultFull>();
    case ELabelGeneratorKind::USStandardAdultSimplified:
        return std::make_unique<CUSStandardAdultSimplified>();
    case ELabelGeneratorKind::USTabularAdultFull:
        return std::make_unique<CUSTabularAdultFull>();
    case ELabelGeneratorKind::USTabularAdultSimplified:
        return std::make_unique<CUSTabularAdultSimplified>();
    case ELabelGeneratorKind::USLinearAdultFull:
        return std::make_unique<CUSLinearAdultFull>();
    case ELabelGeneratorKind::USLinearAdultSimplified:
        return std::make_unique<CUSLinearAdultSimplified>();
    case ELabelGeneratorKind::USDualPrepared:
        return std::make_unique<CUSDualPrepared>();
    case ELabelGeneratorKind::USLinearChildFull:
        return std::make_unique<CUSLinearChildFull>();
    case ELabelGeneratorKind::USTabularChildFull:
        return std::make_unique<CUSTabularChildFull>();
    case ELabelGeneratorKind::USStandardChildFull:
        return std::make_unique<CUSStandardChildFull>();
    case ELabelGeneratorKind::USStandardChildCombined:
        return std::make_unique<CUSStandardChildCombined>();
    case ELabelGeneratorKind::USAggregate:
        return std::make_unique<CUSAggregate>();
    // The supplement-facts panels.
    case ELabelGeneratorKind::USSupplement:
        return std::make_unique<CUSSupplement>();
    case ELabelGeneratorKind::USSupplementSplit:
        return std::make_unique<CUSSupplementSplit>();
    case ELabelGeneratorKind::USSupplementDualRecommendation:
        return std::make_unique<CUSSupplementDualRecommendation>();
    case ELabelGeneratorKind::USSupplementAggregate:
        return std::make_unique<CUSSupplementAggregate>();
    case ELabelGeneratorKind::USSupplementLinear:
        return std::make_unique<CUSSupplementLinear>();
    case ELabelGeneratorKind::CanadaStandardFull:
        return std::make_unique<CCanadaStandardFull>();
    case ELabelGeneratorKind::CanadaStandardSimplified:
        return std::make_unique<CCanadaStandardSimplified>();
    case ELabelGeneratorKind::CanadaTabularFull:
        return std::make_unique<CCanadaTabularFull>();
    case ELabelGeneratorKind::CanadaTabularSimplified:
        return std::make_unique<CCanadaTabularSimplified>();
    case ELabelGeneratorKind::CanadaLinearFull:
        return std::make_unique<CCanadaLinearFull>();
    case ELabelGeneratorKind::CanadaLinearSimplified:
        return std::make_unique<CCanadaLinearSimplified>();
    case ELabelGeneratorKind::CanadaAggregateMultiProduct:
        return std::make_unique<CCanadaAggregateMultiProduct>();
    case ELabelGeneratorKind::CanadaDualPrepared:
        return std::make_unique<CCanadaDualPrepared>();
    case ELabelGeneratorKind::MexicoStandardAdultFull:
        return std::make_unique<CMexicoStandardAdultFull>();
    // Reached by None and by values outside the enumerators. A kind added to the enum without a
    // case here also ends as null, so the enum, the choice tables, the class names and this switch
    // have to be extended together.
    default:
        return nullptr;
    }
}
