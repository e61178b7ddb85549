#pragma once
// Which generator builds a label's panel, decided from four settings of its
// options: country, label type, element type and style format (and, for the
// split supplement label, how many supplement elements it has). The factory
// (LabelGeneratorFactory.h) makes the generator of the chosen kind.

#include <string>

enum class ELabelGeneratorKind
{
    None,
    USStandardAdultFull,
    USStandardAdultSimplified,
    USTabularAdultFull,
    USTabularAdultSimplified,
    USLinearAdultFull,
    USLinearAdultSimplified,
    USStandardChildFull,
    USTabularChildFull,
    USLinearChildFull,
    USStandardChildCombined,
    USAggregate,
    USDualPrepared,
    USSupplement,
    USSupplementDualRecommendation,
    USSupplementAggregate,
    USSupplementSplit,
    USSupplementLinear,
    CanadaStandardFull,
    CanadaStandardSimplified,
    CanadaTabularFull,
    CanadaTabularSimplified,
    CanadaLinearFull,
    CanadaLinearSimplified,
    CanadaAggregateMultiProduct,
    CanadaDualPrepared,
    MexicoStandardAdultFull,
};

// Country 0 United States, 1 Canada, 3 Mexico (any other country gets the
// United States standard adult full panel whatever the rest says); label type
// 1 to 11; element type 0 standard, 1 tabular, 2 linear (anything else reads
// as 0); style format 0 full, 1 simplified (anything else reads as 0).
// supplementElementCount is read for the United States label type 10 only.
ELabelGeneratorKind ChooseLabelGenerator(int country, int labelType, int elementType, int styleFormat,
                                         int supplementElementCount);

// The generator class's name ("CUSStandardAdultFull"); empty for None.
std::string GetLabelGeneratorClassName(ELabelGeneratorKind kind);
