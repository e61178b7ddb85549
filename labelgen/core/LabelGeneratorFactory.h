#pragma once
// The one place that decides which generator builds a label's panel.

#include "labelgen/core/CompositeLabel.h"
#include "labelgen/core/LabelGeneratorChoice.h"

#include <memory>

class CLabelInterface;

class CLabelGeneratorFactory
{
public:
    CLabelGeneratorFactory() = default;
    virtual ~CLabelGeneratorFactory() = default;

    // A new generator for the label's country, label type, element type and
    // style format, without root or label; null for a kind that has no
    // panel generator.
    static std::unique_ptr<CCompositeLabel> CreateLabelGenerator(const CLabelInterface& label);
    // The kind of generator the label's settings choose.
    static ELabelGeneratorKind ChooseGenerator(const CLabelInterface& label);
    // A new generator of the kind; null for None and for kinds whose
    // generator is not part of the program yet.
    static std::unique_ptr<CCompositeLabel> CreateGenerator(ELabelGeneratorKind kind);
};
