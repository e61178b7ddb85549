#include "labelmodel/options/LabelOptionKinds.h"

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
    case 7:
        return Make<CLabelOptionUSSupplementStandard>();
    case 8:
        return Make<CLabelOptionUSSupplementDualRecommendation>();
    case 9:
        return Make<CLabelOptionUSSupplementAggregate>();
    case 10:
        return Make<CLabelOptionUSSupplementSplit>();
    default:
        return Make<CLabelOptionUSSupplementLinear>();
    }
}

} // namespace

std::unique_ptr<CLabelOptionStore> CreateLabelOption(int country, int labelType)
{
    const bool supplement = labelType >= 7 && labelType <= 11;
    if (country == 1) {
        if (supplement)
            return MakeSupplement(labelType);
        if (labelType == 5)
            return Make<CLabelOptionCanadaAggregate>();
        if (labelType == 6)
            return Make<CLabelOptionCanadaDual>();
        return Make<CLabelOptionCanadaAdult>();
    }
    if (country == 3)
        return Make<CLabelOptionMXAdult>();
    if (country != 0)
        return Make<CLabelOptionUSAdult>();
    if (supplement)
        return MakeSupplement(labelType);
    switch (labelType) {
    case 2:
        return Make<CLabelOptionUSChildToddlers>();
    case 3:
        return Make<CLabelOptionUSChildInfants>();
    case 4:
        return Make<CLabelOptionUSChildCombined>();
    case 5:
        return Make<CLabelOptionUSAggregate>();
    case 6:
        return Make<CLabelOptionUSDual>();
    default:
        return Make<CLabelOptionUSAdult>();
    }
}

bool IsSupplementLabelKind(int country, int labelType)
{
    return country == 0 && labelType >= 7 && labelType <= 11;
}

bool IsChildLabelType(int labelType)
{
    return labelType >= 2 && labelType <= 4;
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
