#pragma once
// Two small pages that complete the label settings: "Label" of the
// preferences sheet, the defaults new labels take (country, label type,
// style, format, footnote), the resolution label pictures are exported at
// and whether French and Spanish texts are offered; and the groups page of
// a label document's settings, the group-selection page bound to the
// label's food.

#include "app/BaseFoodGroupsPageXTP.h"
#include "settingsui/LabelSettingsSheet.h"

class CPreferences;

class CKorLabelPref : public CLabelGridPageXTP
{
public:
    // Row ids of the rows the general grid does not have.
    static constexpr int kRowHorizontalDpi = 40;
    static constexpr int kRowVerticalDpi = 41;
    static constexpr int kRowShowFrench = 32;
    static constexpr int kRowShowSpanish = 33;
    // The export resolutions a picture can sensibly have.
    static constexpr int kMinimumDpi = 72;
    static constexpr int kMaximumDpi = 2400;

    // preferences: the copy the preferences sheet edits (borrowed).
    explicit CKorLabelPref(CPreferences* preferences);
    // Writes the rows into the preferences; the category is never written.
    void OnOK() override;
    bool ValidatePageData(CValidationError&) override { return true; }
    CPreferences* GetPreferences() const { return m_preferences; }

protected:
    bool CanFillGrid() const override { return m_preferences != nullptr; }
    void FillGrid() override;
    long OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item) override;

private:
    CPreferences* m_preferences;
};

// The groups of an advanced label's food, on the label document's sheet.
class CAdvancedLabelGroupsPageXTP : public CBaseFoodGroupsPageXTP
{
public:
    explicit CAdvancedLabelGroupsPageXTP(bool readOnly = false, int unused = 0);
    // The food of the label the sheet holds.
    CBaseFoodInterface* GetBaseFood() const override;
    // True while the page was never opened: there is nothing to reload.
    bool RefreshPage() override;
};
