#pragma once
// "Recommendations": for every nutrient shown, the person's calculated
// recommendation beside the user's override. The user types, changes or
// clears overrides in the list; a changed energy override offers to work the
// energy-derived overrides out again. "Source of Calories" edits the
// profile's energy split, "Delete Overrides" drops them all.

#include "app/UlvoPropertyPages.h"
#include "foundation/types/LongVector.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/NutrientListColumns.h"
#include "reports/framework/ReportHandler.h"

class CNutrientSelection;
class CPerson;
class CPersonRecommendationsPage;
class CPreferences;
class QCheckBox;
class QPushButton;

// What the recommendation columns ask their list.
class IRecommendationsListReport : public INutrientListRecommendationReport
{
public:
    virtual CPerson* GetPerson() const = 0;
};

class CRecommendationListNameColumnProperties : public CNutrientListNameColumnProperties
{
public:
    explicit CRecommendationListNameColumnProperties(CPersonRecommendationsPage* page)
        : CNutrientListNameColumnProperties(1), m_page(page)
    {
    }
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override;

private:
    CPersonRecommendationsPage* m_page;
};

class CRecommendationListRecommendationColumnProperties : public CNutrientListColumnProperties
{
public:
    explicit CRecommendationListRecommendationColumnProperties(CPersonRecommendationsPage* page)
        : m_page(page)
    {
    }
    std::string GetCaption() const override;
    int GetWidth() const override { return 50; }
    int GetAlignment() const override { return 2; }
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override;

protected:
    CPersonRecommendationsPage* m_page;
};

class CRecommendationListRecommendationOverrideColumnProperties
    : public CRecommendationListRecommendationColumnProperties
{
public:
    using CRecommendationListRecommendationColumnProperties::
        CRecommendationListRecommendationColumnProperties;
    std::string GetCaption() const override { return "Override"; }
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override;
};

// The override cell: a committed text stores, changes or removes the
// nutrient's override.
class CRecommendationsOverrideRecordItemText : public CXTPReportRecordItemText
{
public:
    CRecommendationsOverrideRecordItemText(CPersonRecommendationsPage* page, CPerson* person, int nutrientKey)
        : m_page(page), m_person(person), m_nutrientKey(nutrientKey)
    {
    }
    void OnEditChanged(const QString& text) override;
    // Empty, or a quantity (1 1/2 reads 1.5).
    static bool IsValidEditText(const QString& text);
    // Only the characters of a quantity: what the box takes while it is typed.
    static bool CanBecomeValidEditText(const QString& text);
    // Why a committed text is refused (no quantity, such as "1 1/"), for the
    // user; empty when it is taken.
    static QString GetRefusalText(const QString& text);

private:
    CPersonRecommendationsPage* m_page;
    CPerson* m_person;
    int m_nutrientKey;
};

class CRecommendationsListReportCtrl : public CXTPReportControl, public IRecommendationsListReport
{
public:
    explicit CRecommendationsListReportCtrl(CPerson* person, QWidget* parent = nullptr);

    void SetupControl(bool readOnly);
    // False when a column could not be made (the user is told).
    bool CreateColumns(CPersonRecommendationsPage* page);
    void FillRecords(CPersonRecommendationsPage* page, const CLongVector& keys);
    int GetOverrideColumn() const { return m_overrideColumn; }
    // The displayed row of the nutrient; null when it has none.
    CXTPReportRow* FindRow(int nutrientKey);

    CPerson* GetPerson() const override { return m_person; }
    double GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete) override;
    double GetDefaultNutrientValue(int nutrientKey, bool& storedValue) override;
    double GetRecommendation(int nutrientKey) override;

private:
    bool Add(IColumnProperties* properties, bool editable, int* index);

    CPerson* m_person;
    CColumnHandler m_columns;
    CLongVector m_keys;
    bool m_readOnly = false;
    int m_overrideColumn = -1;
};

class CPersonRecommendationsPage : public CUlvoPropertyPageXTP
{
public:
    static constexpr unsigned kFatColor = 0x210CC6;      // RGB(198, 12, 33)
    static constexpr unsigned kCaloriesColor = 0xC60000; // RGB(0, 0, 198)

    CPersonRecommendationsPage(bool readOnly, CPerson* person, CPreferences* preferences = nullptr);

    // The user's nutrient selection; the application's by default.
    void SetNutrientSelection(const CNutrientSelection* selection) { m_selection = selection; }

    bool OnInitDialog() override;
    bool OnSetActive() override;
    // Asks, when the energy override has changed since the last look,
    // whether the energy-derived overrides are to follow. Always valid.
    bool ValidatePageData(CValidationError& error) override;
    void OnPageModified() override;

    void OnShowAllNutrients();
    void OnDeleteOverrides();
    void OnSourceOfCalories();
    void BuildNutrientList();
    // Refills the list and moves on from the selected row to the next one
    // whose cell in the focused column takes an edit.
    void RefillAndAdvance();
    // After a committed cell: the refill waits until the edit has ended.
    void RefillAndAdvanceLater();

    CPerson* GetPerson() const { return m_person; }
    bool IsReadOnly() const { return m_readOnly; }
    CPreferences& Preferences() const;
    const CLongVector& GetNutrientKeys() const { return m_keys; }
    CRecommendationsListReportCtrl* GetList() const { return m_list; }

protected:
    void CreateControls() override;
    void OnPaint() override;

private:
    void Fill();

    CPerson* m_person;
    bool m_readOnly;
    CPreferences* m_preferences;
    const CNutrientSelection* m_selection = nullptr;
    int m_showAll = 0;
    CLongVector m_keys;
    double m_energyOverride = -1;
    bool m_refillPending = false;
    CRecommendationsListReportCtrl* m_list = nullptr;
    QCheckBox* m_showAllBox = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_caloriesButton = nullptr;
    QWidget* m_fatSwatch = nullptr;
    QWidget* m_caloriesSwatch = nullptr;
};
