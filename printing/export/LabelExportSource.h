#pragma once
// The recipe's label as the recipe provider asks it: the nutrients the label
// shows, their amounts in one serving as the label rounds them with their
// percent of the daily value, and the label's serving texts. It stands over
// the label proxy of the recipe (the recipe seen as a label).

#include "printing/export/ExportFieldProviders.h"

class CLabelProxy;

class CLabelExportSource : public CExportLabel
{
public:
    // The proxy is borrowed; its nutrient rows are built here.
    explicit CLabelExportSource(CLabelProxy& label);

    bool IsLabelNutrient(int nutrientKey) const override;
    bool GetLabelTexts(int nutrientKey, std::string& value, std::string& percent) const override;
    int GetCountry() const override;
    std::string GetServingWeightText() const override;
    std::string GetServingSizeText(int language) const override;
    std::string GetServingsPerContainerText(int language) const override;
    std::string GetFoodUserCode() const override;
    int GetFoodKey() const override;

private:
    CLabelProxy& m_label;
};
