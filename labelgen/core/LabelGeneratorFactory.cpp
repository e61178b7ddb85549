#include "labelgen/core/LabelGeneratorFactory.h"

#include "labelgen/us/USChild.h"
#include "labelgen/us/USDual.h"
#include "labelgen/us/USLinear.h"
#include "labelgen/us/USStandard.h"
#include "labelgen/us/USTabular.h"
#include "labelmodel/label/LabelInterface.h"

// Mexico
#include "labelgen/mexico/MexicoStandard.h"

std::unique_ptr<CCompositeLabel> CLabelGeneratorFactory::CreateLabelGenerator(const CLabelInterface& label)
{
    return CreateGenerator(ChooseGenerator(label));
}

ELabelGeneratorKind CLabelGeneratorFactory::ChooseGenerator(const CLabelInterface& label)
{
    // The supplement element count decides between the two supplement panels
    // of label type 10; neither of them is drawn yet, so it is not read.
    return ChooseLabelGenerator(label.GetCountry(), label.GetLabelType(), label.GetLabelElementType(),
                                label.GetStyleFormat(), 0);
}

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
    // Mexico
    case ELabelGeneratorKind::MexicoStandardAdultFull:
        return std::make_unique<CMexicoStandardAdultFull>();

    default:
        return nullptr;
    }
}
