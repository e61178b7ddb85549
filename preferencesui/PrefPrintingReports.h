#pragma once
// The two report pages of the preferences: "Reports" (fonts, margins, scale,
// page header and footer, the header picture, the number of nutrient columns
// and the report sections of each document type in their order) and the
// page of the additional reports' header and footer.

#include "preferencesui/PrefGridPage.h"
#include "settingsui/PreferenceGridItems.h"

#include <vector>

class CReportSectionEntryList;

// A document type's report sections: one check-box child per section in the
// user's order, the two yield and cost sections together under one row. The
// up and down buttons move the selected child; checking the row checks (or
// clears) every section.
class CPreferencesReportItem : public CXTPPropertyGridItemBool
{
public:
    explicit CPreferencesReportItem(const QString& caption);
    void OnAddChildItem() override {}
    // Adds the children from the list, leaving out the sections not offered.
    void FillFromSectionList(const CReportSectionEntryList& list);
    // The up (200) and down (201) buttons, both disabled.
    void AddMoveButtons();
    // The buttons follow the selected row: enabled only when it is one of
    // this row's children and it can move that way.
    void UpdateMoveButtons(CXTPPropertyGridItem* selected);
    // Moves the child one place up (or down); false when it cannot move.
    bool MoveChild(CXTPPropertyGridItem* child, bool up);
    void OnInplaceButtonDown(CXTPPropertyGridInplaceButton* button) override;
    void OnValueChanged(const QString& value) override;
    // The children as a section list of the document type, in their order.
    void BuildSectionList(CReportSectionEntryList& list) const;

    // The sections never offered here.
    static bool IsOmittedSection(int id);
    static constexpr int kYieldsGroupId = 73;
};

class CPrefPrintingReports : public CPrefGridPage
{
public:
    static constexpr int kReportFont = 10020, kPrintScale = 10021, kColumnCount = 10022, kLeftMargin = 10023,
                         kRightMargin = 10024, kTopMargin = 10025, kBottomMargin = 10026, kWordWrap = 10028,
                         kPrintTitle = 10031, kTitleFont = 10032, kPrintDate = 10033, kPageNumbers = 10035,
                         kHeaderFont = 10037, kHeaderText = 10038, kHeaderTextPos = 10039,
                         kFooterFont = 10040, kFooterText = 10041, kFooterTextPos = 10042,
                         kBitmapPath = 10043, kBitmapPos = 10044, kOverrideBitmap = 10045,
                         kRecipeSections = 10048, kIngredientSections = 10049, kPersonSections = 10050;
    static constexpr int kGeneralCategory = 5, kMarginsCategory = 7, kHeaderCategory = 8, kFooterCategory = 9,
                         kHeaderFooterCategory = 10, kSectionsCategory = 11, kBitmapCategory = 12;

    CPrefPrintingReports(CKeyNameList* helpTexts, CPreferences* preferences);

    bool ApplyGridValues() override;
    const std::vector<CPreferencesReportItem*>& GetSectionRows() const { return m_sectionRows; }
    // The move buttons of every section row follow the newly selected row.
    void OnSelectionChanged(CXTPPropertyGridItem* selected);

protected:
    void FillGrid() override;
    long OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item) override;

private:
    bool ApplyRow(CXTPPropertyGridItem& row);
    bool ApplyHeader(CXTPPropertyGridItem& header);
    bool ApplyFooter(CXTPPropertyGridItem& footer);
    std::vector<CPreferencesReportItem*> m_sectionRows;
};

class CPrefPrintingReportsPlus : public CPrefGridPage
{
public:
    static constexpr int kShowHeaderBitmap = 10051, kShowHeaderText = 10058, kShowDate = 10064,
                         kShowTime = 10065, kShowPageNumber = 10066;

    CPrefPrintingReportsPlus(CKeyNameList* helpTexts, CPreferences* preferences);
    bool ApplyGridValues() override;

protected:
    void FillGrid() override;
};
