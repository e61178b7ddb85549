#include "labelmodel/options/LabelOptionKinds.h"

#include "foundation/types/Codes.h"
#include "labelmodel/options/LabelOptionRules.h"

#include <new>

std::unique_ptr<CLabelOption> CLabelOptionUSSupplementDualRecommendation::Clone() const
{
    auto copy = std::make_unique<CLabelOptionUSSupplementDualRecommendation>();
    copy->SetTableType(m_tableType);
    copy->CopyFrom(*this);
    return copy;
}

namespace {

template <typename T>
std::unique_ptr<CLabelOptionStore> Make()
{
    return std::unique_ptr<CLabelOptionStore>(new (std::nothrow) T);
}

std::unique_ptr<CLabelOptionStore> MakeSupplement(int labelType)
{
    switch (labelType) {
    case ulvo::kLabelSupplementFacts:
        return Make<CLabelOptionUSSupplementStandard>();
    case ulvo::kLabelSupplementDualRecommendation:
        return Make<CLabelOptionUSSupplementDualRecommendation>();
    case ulvo::kLabelSupplementAggregate:
        return Make<CLabelOptionUSSupplementAggregate>();
    case ulvo::kLabelSupplementSplit:
        return Make<CLabelOptionUSSupplementSplit>();
    default:
        return Make<CLabelOptionUSSupplementLinear>();
    }
}

} // namespace

std::unique_ptr<CLabelOptionStore> CreateLabelOption(int country, int labelType)
{
    const bool supplement = ulvo::IsSupplementLabelType(labelType);
    if (country == ulvo::kCountryCanada) {
        if (supplement)
            return MakeSupplement(labelType);
        if (labelType == ulvo::kLabelAggregate)
            return Make<CLabelOptionCanadaAggregate>();
        if (labelType == ulvo::kLabelDual)
            return Make<CLabelOptionCanadaDual>();
        return Make<CLabelOptionCanadaAdult>();
    }
    if (country == ulvo::kCountryMexico)
        return Make<CLabelOptionMXAdult>();
    if (country != ulvo::kCountryUnitedStates)
        return Make<CLabelOptionUSAdult>();
    if (supplement)
        return MakeSupplement(labelType);
    switch (labelType) {
    case ulvo::kLabelChildren1To4:
        return Make<CLabelOptionUSChildToddlers>();
    case ulvo::kLabelInfants:
        return Make<CLabelOptionUSChildInfants>();
    case ulvo::kLabelChildrenCombined:
        return Make<CLabelOptionUSChildCombined>();
    case ulvo::kLabelAggregate:
        return Make<CLabelOptionUSAggregate>();
    case ulvo::kLabelDual:
        return Make<CLabelOptionUSDual>();
    default:
        return Make<CLabelOptionUSAdult>();
    }
}

bool IsSupplementLabelKind(int country, int labelType)
{
    return country == ulvo::kCountryUnitedStates && ulvo::IsSupplementLabelType(labelType);
}

bool IsChildLabelType(int labelType)
{
    return labelType >= ulvo::kLabelChildren1To4 && labelType <= ulvo::kLabelChildrenCombined;
}

bool IsOptionHiddenInSettingsGrid(int optionKey)
{
    return (optionKey >= 1018 && optionKey <= 1023) || optionKey == 3009 || optionKey == 3010 ||
           optionKey == 3017 || optionKey == 3018 || (optionKey >= 3025 && optionKey <= 3035);
}

CLabelOption::Maker InstallLabelOptionMaker()
{
    CLabelOption::Maker maker;
    maker.loadRules = [](_ConnectionPtr connection, long itemKey, int& country, int& labelType,
                         std::string& error) {
        return CPersist::LoadLabelOptionRules(std::move(connection), itemKey, country, labelType, error);
    };
    maker.create = [](int country, int labelType) -> std::unique_ptr<CLabelOption> {
        return CreateLabelOption(country, labelType);
    };
    return CLabelOption::InstallMaker(std::move(maker));
}
