#include "labelgen/core/LabelGeneratorFactory.h"

#include "labelgen/canada/CanadaAggregate.h"
#include "labelgen/canada/CanadaDual.h"
#include "labelgen/canada/CanadaLinear.h"
#include "labelgen/canada/CanadaStandard.h"
#include "labelgen/canada/CanadaTabular.h"

#include "labelgen/us/USChild.h"
#include "labelgen/us/USDual.h"
#include "labelgen/us/USLinear.h"
#include "labelgen/us/USStandard.h"
#include "labelgen/us/USTabular.h"
#include "labelmodel/label/LabelInterface.h"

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
    default:
        return nullptr;
    }
}
