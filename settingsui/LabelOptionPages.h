#pragma once
// The "Format Options" and "Nutrient Options" pages of the label settings:
// property grids generated from the display rules of the database (the
// shared set, then the United States, Canada and Mexico), written back into
// the label's options by each option's data type.

#include "settingsui/LabelSettingsSheet.h"

#include <utility>
#include <vector>

class CLabelDisplayRules;
class CXTPPropertyGridItems;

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

// "Supplement Facts": the supplement-facts options of the United States rule
// set. Options 3009, 3010, 1020 and 1021 reach the label as they change; the
// rest when the page is left, on OK and on Finish.
class CLabelSettingsSupplementFactsXTP : public CLabelGridPageXTP
{
public:
    CLabelSettingsSupplementFactsXTP();
    bool OnKillActive() override;
    void OnOK() override;
    bool OnWizardFinish() override;
    bool ValidatePageData(CValidationError&) override { return true; }
    bool SaveProperties();
    CXTPPropertyGridItem* AddSupplementRows(const CLabelDisplayRules& rules);
    CXTPPropertyGridItem* GetFirstHeadingRow() const { return m_firstHeading; }
    CXTPPropertyGridItem* GetSecondHeadingRow() const { return m_secondHeading; }

    static constexpr const char* kOverrideEmptyWarning =
        "Override value can not be empty. Override has been reset to \"**\".";

protected:
    void FillGrid() override;
    long OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item) override;

private:
    bool ApplyRows(CLabelInterface& label, CXTPPropertyGridItems& items);

    CXTPPropertyGridItem* m_firstHeading = nullptr;
    CXTPPropertyGridItem* m_secondHeading = nullptr;
};
