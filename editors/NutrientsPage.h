#pragma once
// The "Nutrients" page of the food editors: one row per nutrient in a report
// list, under category headings. On the ingredient page the user types each
// value, or its % DV, and it is stored in the ingredient as typed (kilojoules
// typed under key 129 are kept as kilocalories); on the recipe page the
// values are the analysis of the recipe's items per serving and the user may
// store overrides. A cell takes only an empty text or a quantity of at most
// the model's largest value: letters, negative numbers and texts that are no
// finite number never reach the cell, and nothing is stored.
//
// Beside the list: all nutrients or the user's selection, the number of
// decimals, and "Check Data", whose light shows the food calculator's grades.

#include "app/UlvoPropertyPages.h"
#include "foundation/types/LongVector.h"
#include "platform/toolkit/ReportControl.h"
#include "platform/win/WinTypes.h"
#include "reports/framework/NutrientListColumns.h"
#include "reports/framework/ReportHandler.h"

#include <QPushButton>

#include <memory>
#include <string>

class CBaseFoodInterface;
class CBaseFoodNutrientsPageXTP;
class CFoodCalculatorDialog;
class CNutrientSelection;
class CPreferences;
class CRecipe;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The owner-drawn "Check Data" button with its coloured light.
class CStoplightButton : public QPushButton
{
public:
    explicit CStoplightButton(const QString& text, QWidget* parent = nullptr);
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_color = 0x210CC6;
};

// The kinds of the page's editable columns.
enum class NutrientColumnKind
{
    Value,
    PercentDV,
    Override
};

// The value, % DV and override columns: their cells ask the page.
class CNutrientsListColumnPropertiesXTP : public CNutrientListColumnProperties
{
public:
    CNutrientsListColumnPropertiesXTP(CBaseFoodNutrientsPageXTP* page, NutrientColumnKind kind, bool readOnly)
        : m_page(page), m_kind(kind), m_readOnly(readOnly)
    {
    }
    std::string GetCaption() const override;
    int GetWidth() const override { return 50; }
    int GetAlignment() const override { return 2; }
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override;
    NutrientColumnKind GetKind() const { return m_kind; }
    bool IsReadOnly() const { return m_readOnly; }

private:
    CBaseFoodNutrientsPageXTP* m_page;
    NutrientColumnKind m_kind;
    bool m_readOnly;
};

class CNutrientsListValueColumnPropertiesXTP : public CNutrientsListColumnPropertiesXTP
{
public:
    CNutrientsListValueColumnPropertiesXTP(CBaseFoodNutrientsPageXTP* page, bool readOnly)
        : CNutrientsListColumnPropertiesXTP(page, NutrientColumnKind::Value, readOnly)
    {
    }
};

class CNutrientsListPercentDVColumnPropertiesXTP : public CNutrientsListColumnPropertiesXTP
{
public:
    CNutrientsListPercentDVColumnPropertiesXTP(CBaseFoodNutrientsPageXTP* page, bool readOnly)
        : CNutrientsListColumnPropertiesXTP(page, NutrientColumnKind::PercentDV, readOnly)
    {
    }
};

class CNutrientsListPercentDVOverrideColumnPropertiesXTP : public CNutrientsListColumnPropertiesXTP
{
public:
    CNutrientsListPercentDVOverrideColumnPropertiesXTP(CBaseFoodNutrientsPageXTP* page, bool readOnly)
        : CNutrientsListColumnPropertiesXTP(page, NutrientColumnKind::Override, readOnly)
    {
    }
};

// An editable cell: a committed text goes to ApplyValue as a number (-1 for
// an empty text).
class CNutrientsEditableColumnRecordItemTextXTP : public CXTPReportRecordItemText
{
public:
    CNutrientsEditableColumnRecordItemTextXTP(CBaseFoodNutrientsPageXTP* page, int nutrientKey)
        : m_page(page), m_nutrientKey(nutrientKey)
    {
    }
    void OnEditChanged(const QString& text) override;
    // 1 when the value was taken.
    virtual int ApplyValue(double value) { return (void)value, 0; }
    // Why the cell cannot take the text, for the user: a text that is no
    // amount, or an amount the food cannot hold once the column has turned
    // it into what is stored. Empty when the cell takes it.
    std::string GetRefusalText(const QString& text) const;

protected:
    // Why the food cannot hold what the column stores for the typed number
    // (at least 0); empty when it can.
    virtual std::string GetValueRefusalText(double value) const { return (void)value, std::string(); }
    // The column takes a percent of the daily value: the amount it makes is
    // what the food must hold, not the percent itself.
    virtual bool TakesAPercent() const { return false; }

    CBaseFoodNutrientsPageXTP* m_page;
    int m_nutrientKey;
};

class CNutrientsIngredientValueColumnRecordItemTextXTP : public CNutrientsEditableColumnRecordItemTextXTP
{
public:
    using CNutrientsEditableColumnRecordItemTextXTP::CNutrientsEditableColumnRecordItemTextXTP;
    int ApplyValue(double value) override;
};

class CNutrientsIngredientPercentDVColumnRecordItemTextXTP : public CNutrientsEditableColumnRecordItemTextXTP
{
public:
    using CNutrientsEditableColumnRecordItemTextXTP::CNutrientsEditableColumnRecordItemTextXTP;
    int ApplyValue(double value) override;

protected:
    std::string GetValueRefusalText(double value) const override;
    bool TakesAPercent() const override { return true; }
};

class CNutrientsRecipePercentDVColumnRecordItemTextXTP : public CNutrientsEditableColumnRecordItemTextXTP
{
public:
    using CNutrientsEditableColumnRecordItemTextXTP::CNutrientsEditableColumnRecordItemTextXTP;
    int ApplyValue(double value) override;

protected:
    std::string GetValueRefusalText(double value) const override;
    bool TakesAPercent() const override { return true; }
};

class CNutrientsRecipeOverrideColumnRecordItemTextXTP : public CNutrientsEditableColumnRecordItemTextXTP
{
public:
    using CNutrientsEditableColumnRecordItemTextXTP::CNutrientsEditableColumnRecordItemTextXTP;
    int ApplyValue(double value) override;

protected:
    std::string GetValueRefusalText(double value) const override;
};

class CNutrientsListReportCtrlXTP : public CXTPReportControl
{
public:
    explicit CNutrientsListReportCtrlXTP(QWidget* parent = nullptr);

    void Setup(bool readOnly);
    void ResetColumns();
    // False when the column could not be added (the user is told).
    bool AddNameColumn();
    bool AddValueColumn(CBaseFoodNutrientsPageXTP* page, bool readOnly);
    bool AddPercentDVColumn(CBaseFoodNutrientsPageXTP* page, bool readOnly);
    bool AddOverrideColumn(CBaseFoodNutrientsPageXTP* page, bool readOnly);
    void FillRecords(CBaseFoodNutrientsPageXTP* page, const CLongVector& keys);

    int GetValueColumn() const { return m_valueColumn; }
    int GetPercentDVColumn() const { return m_percentDVColumn; }
    int GetOverrideColumn() const { return m_overrideColumn; }
    // The displayed row of the nutrient; null when it has none.
    CXTPReportRow* FindRow(int nutrientKey);

private:
    bool Add(IColumnProperties* properties, bool editable, int* index);

    CColumnHandler m_columns;
    int m_valueColumn = -1;
    int m_percentDVColumn = -1;
    int m_overrideColumn = -1;
};

class CBaseFoodNutrientsPageXTP : public CUlvoPropertyPageXTP
{
public:
    // Layout 0: the narrow page; anything else its wide twin.
    CBaseFoodNutrientsPageXTP(bool readOnly, int layout, CBaseFoodInterface* food);
    ~CBaseFoodNutrientsPageXTP() override;

    // The settings the page reads and writes; the application's by default.
    void SetPreferences(CPreferences* preferences) { m_preferences = preferences; }
    // The user's nutrient selection; the application's by default.
    void SetNutrientSelection(const CNutrientSelection* selection) { m_selection = selection; }
    void SetFood(CBaseFoodInterface* food) { m_food = food; }

    virtual CBaseFoodInterface* GetFood() const { return m_food; }
    virtual bool CanEditValues() const = 0;
    // Key, value source, calculation flags; -1 when missing.
    virtual double GetNutrientValue(int nutrientKey, int valueSource, int flags) = 0;
    virtual void UpdateWeightText();
    virtual void AddColumns();

    double GetDailyValue(int nutrientKey) const;
    void RebuildRows(bool moveToNext);
    void RebuildColumns();
    void BuildNutrientKeys();
    void UpdateStoplight();
    void UpdateDailyValueBasisText();
    // A committed cell asks for the rows again once the edit has ended.
    void RebuildRowsLater();

    bool IsReadOnly() const { return m_readOnly != 0; }
    int GetDecimals() const { return m_decimals; }
    const CLongVector& GetNutrientKeys() const { return m_keys; }
    CNutrientsListReportCtrlXTP* GetList() const { return m_list; }
    CFoodCalculatorDialog* GetCalculator() const { return m_calculator.get(); }
    CStoplightButton* GetStoplight() const { return m_stoplight; }
    CPreferences& Preferences() const;
    // Whether a cell of the kind takes the text (empty, or a quantity the
    // model stores).
    static bool IsAcceptableCellText(const QString& text);
    // Why a cell refuses the text, for the user; empty when it takes it.
    static std::string GetCellRefusalText(const QString& text);

    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool ValidatePageData(CValidationError& error) override;
    bool RefreshPage() override;

    void OnShowAllNutrients();
    void OnDecimalsChange();
    void OnCheckData();
    void OnChecksChanged();

protected:
    void CreateControls() override;

    int m_readOnly;
    int m_layout;
    int m_showAll = 0;
    int m_decimals = 2;
    CLongVector m_keys;
    CBaseFoodInterface* m_food;
    CPreferences* m_preferences = nullptr;
    const CNutrientSelection* m_selection = nullptr;
    std::unique_ptr<CFoodCalculatorDialog> m_calculator;
    CNutrientsListReportCtrlXTP* m_list = nullptr;
    QLabel* m_basis = nullptr;
    QLabel* m_weight = nullptr;
    QCheckBox* m_showAllBox = nullptr;
    QCheckBox* m_showOverrideBox = nullptr;
    QSpinBox* m_decimalsBox = nullptr;
    CStoplightButton* m_stoplight = nullptr;
    bool m_filling = false;
    bool m_rebuildPending = false;
};

class CIngredientNutrientsPageXTP : public CBaseFoodNutrientsPageXTP
{
public:
    CIngredientNutrientsPageXTP(bool readOnly, int layout, CBaseFoodInterface* food)
        : CBaseFoodNutrientsPageXTP(readOnly, layout, food)
    {
    }
    bool CanEditValues() const override { return true; }
    double GetNutrientValue(int nutrientKey, int valueSource, int flags) override;
    void AddColumns() override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnPageModified() override;
    // Stores a typed value (key 129 as kilocalories); 1 when the food took it.
    int StoreValue(int nutrientKey, double value);
};

class CRecipeNutrientsPageXTP : public CBaseFoodNutrientsPageXTP
{
public:
    // With the override option 1 (the program has started) "Show Analysis
    // Override" is offered.
    CRecipeNutrientsPageXTP(bool readOnly, int layout, CBaseFoodInterface* food, int overrideOption)
        : CBaseFoodNutrientsPageXTP(readOnly, layout, food), m_overrideOption(overrideOption)
    {
    }
    bool CanEditValues() const override { return false; }
    double GetNutrientValue(int nutrientKey, int valueSource, int flags) override;
    void UpdateWeightText() override;
    void AddColumns() override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    // Stores a per-serving override; false (the user told when the serving
    // has no weight) when it was refused.
    bool SetOverrideValue(int nutrientKey, double oldValue, double newValue);
    // Why a per-serving override cannot be kept (the recipe keeps it per 100
    // grams of its serving); empty when it can, or when the serving has no
    // weight (SetOverrideValue says so). percent: the percent of the daily
    // value typed for it (-1: the amount itself was typed), named first.
    std::string GetOverrideRefusalText(int nutrientKey, double value, double percent = -1) const;
    void OnShowAnalysisOverride();
    bool IsShowingOverride() const { return m_showOverride != 0; }

private:
    CRecipe* GetRecipe() const;
    int m_overrideOption;
    int m_showOverride = 0;
};
