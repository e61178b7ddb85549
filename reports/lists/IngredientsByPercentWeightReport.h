#pragma once
// The recipe report's "Ingredients by Percent Weight" section (45): a table
// of the recipe's ingredients with their share of its weight, in the order
// and nesting of its ingredient statement. Row i is entry i of the recipe's
// ingredients-by-percent-weight list.

#include "labelmodel/statements/IngredientsByPercentWgtList.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/ReportSection.h"

#include <memory>

class CBaseFoodInterface;

constexpr int kRecipeIngredientsByPercentWeightSection = 45;

class CIngredientsByPercentWeightReportHandler;

class IIngredientsByPercentWeightListColumnProperties
{
public:
    virtual ~IIngredientsByPercentWeightListColumnProperties() = default;
    // A new cell of the row, owned by the caller.
    virtual IColumnItemProperties* CreateItemProperties(int row) = 0;
    // The row's cell into the record item (text only into an empty item).
    virtual void FillRecordItem(int row, CXTPReportRecordItemText* item) = 0;
};

class CIngredientsByPercentWeightListColumnItemProperties : public CColumnItemProperties
{
public:
    CIngredientsByPercentWeightListColumnItemProperties(CIngredientsByPercentWeightReportHandler* owner,
                                                        int row)
        : m_owner(owner), m_row(row)
    {
    }
    ReportColor GetTextColor() const override { return kReportBlack; }
    ReportColor GetBackColor() const override { return kReportWhite; }

protected:
    // The row's entry; the empty entry outside the list or without a recipe.
    CIngredientsByPercentWgtEntry GetEntry() const;

private:
    CIngredientsByPercentWeightReportHandler* m_owner;
    int m_row;
};

class CIngredientsByPercentWeightListNameColumnItemProperties
    : public CIngredientsByPercentWeightListColumnItemProperties
{
public:
    using CIngredientsByPercentWeightListColumnItemProperties::
        CIngredientsByPercentWeightListColumnItemProperties;
    std::string GetText() const override { return GetEntry().GetNameText(true); }
};

class CIngredientsByPercentWeightListValueColumnItemProperties
    : public CIngredientsByPercentWeightListColumnItemProperties
{
public:
    using CIngredientsByPercentWeightListColumnItemProperties::
        CIngredientsByPercentWeightListColumnItemProperties;
    std::string GetText() const override { return GetEntry().GetValueText(true, 6); }
};

class CIngredientsByPercentWeightListColumnProperties : public CColumnProperties,
                                                        public IIngredientsByPercentWeightListColumnProperties
{
public:
    explicit CIngredientsByPercentWeightListColumnProperties(CIngredientsByPercentWeightReportHandler* owner)
        : m_owner(owner)
    {
    }
    int GetAlignment() const override { return 0; }
    void FillRecordItem(int row, CXTPReportRecordItemText* item) override;

protected:
    CIngredientsByPercentWeightReportHandler* Owner() const { return m_owner; }

private:
    CIngredientsByPercentWeightReportHandler* m_owner;
};

class CIngredientsByPercentWeightListNameColumnProperties
    : public CIngredientsByPercentWeightListColumnProperties
{
public:
    using CIngredientsByPercentWeightListColumnProperties::CIngredientsByPercentWeightListColumnProperties;
    std::string GetCaption() const override { return "Ingredient"; }
    int GetWidth() const override { return 75; }
    IColumnItemProperties* CreateItemProperties(int row) override
    {
        return new CIngredientsByPercentWeightListNameColumnItemProperties(Owner(), row);
    }
};

class CIngredientsByPercentWeightListValueColumnProperties
    : public CIngredientsByPercentWeightListColumnProperties
{
public:
    using CIngredientsByPercentWeightListColumnProperties::CIngredientsByPercentWeightListColumnProperties;
    std::string GetCaption() const override { return "Percentage"; }
    int GetWidth() const override { return 100; }
    IColumnItemProperties* CreateItemProperties(int row) override
    {
        return new CIngredientsByPercentWeightListValueColumnItemProperties(Owner(), row);
    }
};

// The recipe's list in the first statement language, in capitals when the
// user setting "IngredientStmtForceUpperCase" is 1; null without a recipe.
std::unique_ptr<CIngredientsByPercentWgtList> BuildIngredientsByPercentWgtList(CBaseFoodInterface* recipe);

class CIngredientsByPercentWeightReportHandler : public CDocumentReportControlHandler
{
public:
    using CDocumentReportControlHandler::CDocumentReportControlHandler;
    // The percentage column, then the ingredient column.
    void UpdateColumns(CXTPReportControl* control) override;
    // One row per entry of a list built afresh for this refresh.
    void UpdateRecords(CXTPReportControl* control) override;
    // The recipe of the document report; null without one.
    CBaseFoodInterface* GetRecipe();
    // The list of the last refresh, built when there was none.
    const CIngredientsByPercentWgtList* GetList();

private:
    std::unique_ptr<CIngredientsByPercentWgtList> m_list;
};

class CRecipeIngredientsByPercentWeightReportSection : public CReportControlSection
{
public:
    explicit CRecipeIngredientsByPercentWeightReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_handler; }
    bool IsSelected(int) override;
    void SetupReportControl() override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    // The recipe exporter's block of the section.
    std::string GetExportText(int flags) override;

private:
    CIngredientsByPercentWeightReportHandler m_handler;
};
