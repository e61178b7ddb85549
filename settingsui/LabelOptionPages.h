#pragma once
// The "Format Options" and "Nutrient Options" pages of the label settings:
// property grids generated from the display rules of the database (the
// shared set, then the United States, Canada and Mexico), written back into
// the label's options by each option's data type.

#include "settingsui/LabelSettingsSheet.h"

#include <utility>
#include <vector>

class CLabelDisplayRules;

class CLabelSettingsFormatOptionXTP : public CLabelGridPageXTP
{
public:
    CLabelSettingsFormatOptionXTP();
    bool OnKillActive() override;
    void OnOK() override;
    bool OnWizardFinish() override;
    bool ValidatePageData(CValidationError&) override { return true; }
    bool SavePage();
    // The rule set's category with its rows; null when the set has no
    // boolean option.
    CXTPPropertyGridItem* AddRuleSet(const CLabelDisplayRules& rules);

protected:
    void FillGrid() override;
    long OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item) override;
};

class CLabelSettingsNutrientOptionsXTP : public CLabelGridPageXTP
{
public:
    CLabelSettingsNutrientOptionsXTP();
    bool OnKillActive() override;
    bool OnWizardFinish() override;
    bool ValidatePageData(CValidationError&) override { return true; }
    bool SavePage();
    CXTPPropertyGridItem* AddRuleSet(const CLabelDisplayRules& rules);

protected:
    void FillGrid() override;
};

// For each nutrient of the program's table in table order, the keys of the
// set's options bound to it; then, for the United States set with option
// 2007, (-1, [2007]).
std::vector<std::pair<int, std::vector<int>>> BuildNutrientOptionGroups(const CLabelDisplayRules& rules);
