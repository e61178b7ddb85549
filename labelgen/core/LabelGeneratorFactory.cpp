#include "labelgen/core/LabelGeneratorFactory.h"

#include "labelgen/us/USStandard.h"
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
    default:
        return nullptr;
    }
}
