#pragma once
// The column families of the search and selection lists: rows of search
// results (light item records, coloured so that shipped items, the user's
// own, recipes, meals and intakes stand apart), rows of exported field texts,
// and the nutrient conditions of the nutrient search.

#include "reports/framework/ColumnProperties.h"

#include <string>
#include <vector>

class CNutrientSearchCriterion;
class CProxyBaseFood;

// ---------------------------------------------------------------- search results

class CBaseFoodlistColumnItemProperties : public CColumnItemProperties
{
public:
    explicit CBaseFoodlistColumnItemProperties(const CProxyBaseFood& row) : m_row(row) {}
    // By the row's data type and whether its key is a shipped (below
    // 2,000,000) or the user's own: the user's colour settings.
    ReportColor GetTextColor() const override;
    ReportColor GetBackColor() const override;

protected:
    const CProxyBaseFood& Row() const { return m_row; }

private:
    const CProxyBaseFood& m_row;
};

class IBaseFoodlistColumnProperties
{
public:
    virtual ~IBaseFoodlistColumnProperties() = default;
    // A new cell of the row, owned by the caller.
    virtual CBaseFoodlistColumnItemProperties* CreateItemProperties(const CProxyBaseFood& row) const = 0;
};

class CBaseFoodlistColumnProperties : public CColumnProperties, public IBaseFoodlistColumnProperties
{
public:
    // The row's cell into the record item (text only into an empty item).
    void FillRecordItem(const CProxyBaseFood& row, CXTPReportRecordItemText* item);
    // The cell text of the row.
    std::string GetCellText(const CProxyBaseFood& row) const;
};

// Item name, or the name of the row's yield when one is chosen.
class CBaseFoodlistItemNameColumnProperties : public CBaseFoodlistColumnProperties
{
public:
    std::string GetCaption() const override;
    int GetWidth() const override { return 225; }
    int GetAlignment() const override { return 0; }
    CBaseFoodlistColumnItemProperties* CreateItemProperties(const CProxyBaseFood& row) const override;
};

class CBaseFoodlistUserCodeColumnProperties : public CBaseFoodlistColumnProperties
{
public:
    std::string GetCaption() const override;
    int GetWidth() const override { return 75; }
    int GetAlignment() const override { return 2; }
    CBaseFoodlistColumnItemProperties* CreateItemProperties(const CProxyBaseFood& row) const override;
};

// The grams the row's values refer to, with the user's decimals; empty at 0.
class CBaseFoodlistGramWeightColumnProperties : public CBaseFoodlistColumnProperties
{
public:
    std::string GetCaption() const override { return "Weight (g)"; }
    int GetWidth() const override { return 75; }
    int GetAlignment() const override { return 2; }
    CBaseFoodlistColumnItemProperties* CreateItemProperties(const CProxyBaseFood& row) const override;
};

// The row's value of one nutrient with the user's decimals; empty without one.
class CBaseFoodlistNutrientColumnProperties : public CBaseFoodlistColumnProperties
{
public:
    CBaseFoodlistNutrientColumnProperties(std::string caption, int nutrientKey)
        : m_caption(std::move(caption)), m_nutrientKey(nutrientKey)
    {
    }
    std::string GetCaption() const override { return m_caption; }
    int GetWidth() const override { return 75; }
    int GetAlignment() const override { return 2; }
    CBaseFoodlistColumnItemProperties* CreateItemProperties(const CProxyBaseFood& row) const override;

private:
    std::string m_caption;
    int m_nutrientKey;
};

class CBaseFoodlistUlvoCodeColumnProperties : public CBaseFoodlistColumnProperties
{
public:
    std::string GetCaption() const override;
    int GetWidth() const override { return 75; }
    int GetAlignment() const override { return 2; }
    CBaseFoodlistColumnItemProperties* CreateItemProperties(const CProxyBaseFood& row) const override;
};

class CBaseFoodlistUSDACodeColumnProperties : public CBaseFoodlistColumnProperties
{
public:
    std::string GetCaption() const override;
    int GetWidth() const override { return 75; }
    int GetAlignment() const override { return 2; }
    CBaseFoodlistColumnItemProperties* CreateItemProperties(const CProxyBaseFood& row) const override;
};

class CBaseFoodlistProductColumnProperties : public CBaseFoodlistColumnProperties
{
public:
    std::string GetCaption() const override;
    int GetWidth() const override { return 75; }
    int GetAlignment() const override { return 0; }
    CBaseFoodlistColumnItemProperties* CreateItemProperties(const CProxyBaseFood& row) const override;
};

class CBaseFoodlistSupplierColumnProperties : public CBaseFoodlistColumnProperties
{
public:
    std::string GetCaption() const override;
    int GetWidth() const override { return 75; }
    int GetAlignment() const override { return 0; }
    CBaseFoodlistColumnItemProperties* CreateItemProperties(const CProxyBaseFood& row) const override;
};

// ---------------------------------------------------------------- exported fields

// One field of rows of texts: the row's text at the column's field index.
class CExportFileFieldsColumnProperties : public CColumnProperties
{
public:
    // The first field's column is the tree column.
    CExportFileFieldsColumnProperties(int fieldIndex, std::string caption, int width);
    std::string GetCaption() const override { return m_caption; }
    int GetWidth() const override { return m_width; }
    int GetAlignment() const override { return 0; }
    // Empty for a row without the field.
    std::string GetCellText(const std::vector<std::string>& row) const;
    void FillRecordItem(const std::vector<std::string>& row, CXTPReportRecordItemText* item);

private:
    int m_fieldIndex;
    std::string m_caption;
    int m_width;
};

// ---------------------------------------------------------------- nutrient search

class CNutrientSearchColumnItemProperties : public CColumnItemProperties
{
public:
    explicit CNutrientSearchColumnItemProperties(const CNutrientSearchCriterion& row) : m_row(row) {}
    ReportColor GetTextColor() const override { return kReportBlack; }
    ReportColor GetBackColor() const override { return kReportWhite; }

protected:
    const CNutrientSearchCriterion& Row() const { return m_row; }

private:
    const CNutrientSearchCriterion& m_row;
};

class INutrientSearchColumnProperties
{
public:
    virtual ~INutrientSearchColumnProperties() = default;
    virtual CNutrientSearchColumnItemProperties*
    CreateItemProperties(const CNutrientSearchCriterion& row) const = 0;
};

class CNutrientSearchColumnProperties : public CColumnProperties, public INutrientSearchColumnProperties
{
public:
    virtual void FillRecordItem(const CNutrientSearchCriterion& row, CXTPReportRecordItemText* item);
    std::string GetCellText(const CNutrientSearchCriterion& row) const;
};

// The nutrient's name with its unit; empty without a nutrient.
class CNutrientSearchNameColumnProperties : public CNutrientSearchColumnProperties
{
public:
    std::string GetCaption() const override { return "Nutrients"; }
    int GetWidth() const override { return 20; }
    int GetAlignment() const override { return 0; }
    CNutrientSearchColumnItemProperties*
    CreateItemProperties(const CNutrientSearchCriterion& row) const override;
};

// "=", ">", "<", ">=", "<="; "=" for any other operator.
class CNutrientSearchOperatorColumnProperties : public CNutrientSearchColumnProperties
{
public:
    std::string GetCaption() const override { return {}; }
    int GetWidth() const override { return 40; }
    int GetAlignment() const override { return 0; }
    CNutrientSearchColumnItemProperties*
    CreateItemProperties(const CNutrientSearchCriterion& row) const override;
};

// At most seven characters where decimals allow; typed in place.
class CNutrientSearchValueColumnProperties : public CNutrientSearchColumnProperties
{
public:
    std::string GetCaption() const override { return "Value"; }
    int GetWidth() const override { return 70; }
    int GetAlignment() const override { return 2; }
    CNutrientSearchColumnItemProperties*
    CreateItemProperties(const CNutrientSearchCriterion& row) const override;
    void FillRecordItem(const CNutrientSearchCriterion& row, CXTPReportRecordItemText* item) override;
};

// ---------------------------------------------------------------- the selection dialogs

// The selection dialogs' result tree and nutrient conditions take their
// columns from these families from now on (the program calls it at start).
// The dialogs' library sits below the report framework, so it asks through
// the maker it declares rather than naming these classes.
void InstallSearchListColumns();
