#pragma once
// The result list of the item-selection dialogs: one row per item a search
// found, the item's yields as child rows beneath it, optional columns for
// codes, product and supplier, and after a nutrient search the gram weight
// and one column per searched nutrient. Each row keeps its own copy of the
// item's proxy, so the rows never go back to the database.

#include "foodmodel/ProxyBaseFood.h"
#include "platform/toolkit/ReportControl.h"
#include "search/NutrientSearchCriterion.h"
#include "searchui/SearchListColumnMaker.h"

#include <QColor>

#include <cstdint>
#include <memory>
#include <vector>

// The payload of a row of the program's selection trees.
class CUlvoTreeItemData
{
public:
    CUlvoTreeItemData() = default;
    CUlvoTreeItemData(const CUlvoTreeItemData&) = default;
    CUlvoTreeItemData& operator=(const CUlvoTreeItemData&) = default;
    virtual ~CUlvoTreeItemData() = default;

    virtual int GetKey() const { return m_key; }
    virtual void UpdateColors() {}

    void SetEnabled(int enabled) { m_enabled = enabled; }
    int IsEnabled() const { return m_enabled; }
    void SetTextColor(std::uint32_t color) { m_textColor = color; }
    std::uint32_t GetTextColor() const { return m_textColor; }
    void SetBackColor(std::uint32_t color) { m_backColor = color; }
    std::uint32_t GetBackColor() const { return m_backColor; }

protected:
    int m_reserved1 = 1;
    int m_enabled = 1;
    int m_key = -1;
    int m_reserved2 = -1;
    std::uint32_t m_textColor = 0x000000;
    std::uint32_t m_backColor = 0xFFFFFF;
    std::vector<int> m_keys;
};

// A row of the base-food tree: the payload with the item's proxy. The
// proxy's yield index is -1 for the item's own row.
class CBaseFoodItemData : public CUlvoTreeItemData, public CProxyBaseFood
{
public:
    CBaseFoodItemData() = default;
    explicit CBaseFoodItemData(const CProxyBaseFood& proxy);
    CBaseFoodItemData(const CBaseFoodItemData&) = default;
    CBaseFoodItemData& operator=(const CBaseFoodItemData&) = default;

    int GetKey() const override { return GetItemKey().GetKey(); }
    void UpdateColors() override;
    int GetDataType() const { return GetItemKey().GetDataType(); }
};

// The row colours (text, background) of an item of the data type and key,
// from the settings' colour preferences (their defaults without settings).
void GetBaseFoodRowColors(int enabled, int dataType, int key, std::uint32_t& text, std::uint32_t& back);

// What the owning dialog allows the tree to show, and what it does on the
// tree's behalf.
class IBaseFoodListDialog
{
public:
    virtual ~IBaseFoodListDialog() = default;
    virtual int CanShowUlvoCode() = 0;
    virtual int CanShowUserCode() = 0;
    virtual int CanShowProduct() = 0;
    virtual int CanShowSupplier() = 0;
    virtual int CanShowGovCode() = 0;
    // The confirm button (a double-click on a row).
    virtual void ConfirmFromTree() {}
    // Wait cursor, controls read, columns rebuilt, rows refilled.
    virtual void RebuildAndRefill() {}
    // Rows refilled and the first row selected.
    virtual void RefillAndSelectFirst() {}
};

class CBaseFoodTreeReportControl : public CXTPReportControl
{
public:
    explicit CBaseFoodTreeReportControl(QWidget* parent = nullptr);
    ~CBaseFoodTreeReportControl() override;

    void SetOwner(IBaseFoodListDialog* owner);
    IBaseFoodListDialog* GetOwner() const { return m_owner; }
    // Each flag is 1 only when asked for and allowed by the owner.
    void SetColumnFlags(int ulvoCode, int govCode, int product, int supplier, int userCode);
    void GetColumnFlags(int& ulvoCode, int& govCode, int& product, int& supplier, int& userCode) const;
    void SetNutrientColumns(int on) { m_nutrientColumns = on; }
    int HasNutrientColumns() const { return m_nutrientColumns; }
    void SetNutrientCriteria(const CNutrientSearchCriterionList& criteria);
    const CNutrientSearchCriterionList& GetNutrientCriteria() const { return m_criteria; }

    // Column flags as the toggles of the context menu change them.
    void ToggleColumn(BaseFoodColumn column);

    void BuildColumns();
    // Item rows added (yield rows not counted).
    int Refill(const CProxyBaseFoodList& list, int expandYields);
    int AddRows(CXTPReportRecord* parent, const CProxyBaseFoodList& list, int expandYields);
    int AddRow(CXTPReportRecord* parent, const CProxyBaseFoodList& list, int index, int expandYields);

    int AddItemData(std::unique_ptr<CUlvoTreeItemData> data);
    void DeleteItemData() { m_itemData.clear(); }
    void RemoveAllRecords();

    // Rows shown (yield rows included).
    int GetRowCount();
    void SelectRow(int index);
    int GetSelectedCount();
    // The payload of the i-th selected row, top to bottom; null when none.
    CUlvoTreeItemData* GetSelectedItemData(int i);
    int GetSelectedRowIndex(int i);
    // The payload of a row; null when the row has none.
    CUlvoTreeItemData* GetRowItemData(CXTPReportRow* row) const;

    // The captions of the columns and the texts of every record (item, then
    // its yields) in the order they were added: the export of the list.
    std::vector<std::vector<QString>> GetTableTexts() const;
    // Every column but the name as wide as its caption and its widest text,
    // so that each one stays readable however narrow the list; the name column
    // takes the rest, so that long names can be told apart.
    void FitColumnsToContents();
    // The width of the whole list (frame and scroll bar included) at which the
    // widest name of the last fit shows in full beside the other columns.
    int GetWidthShowingNames();

private:
    struct ColumnSpec
    {
        BaseFoodColumn kind;
        int nutrientKey = -1;
        // The installed maker's column; none when the tree makes its own.
        std::shared_ptr<IResultListColumn> column;
    };
    void FillCells(CXTPReportRecord* record, const CBaseFoodItemData& data);
    QString CellText(const ColumnSpec& column, const CBaseFoodItemData& data) const;

    CNutrientSearchCriterionList m_criteria;
    IBaseFoodListDialog* m_owner = nullptr;
    std::vector<std::unique_ptr<CUlvoTreeItemData>> m_itemData;
    int m_userCode = 0;
    int m_ulvoCode = 0;
    int m_govCode = 0;
    int m_product = 0;
    int m_supplier = 0;
    int m_nutrientColumns = 0;
    std::vector<ColumnSpec> m_columns;
    // From the last fit: the names' whole width.
    int m_nameRoom = 0;
};

// The tree of the selection dialogs: double-click confirms, the right button
// offers the optional columns and "Clear Sort".
class CSelectBaseFoodTreeReportControl : public CBaseFoodTreeReportControl
{
public:
    explicit CSelectBaseFoodTreeReportControl(QWidget* parent = nullptr);

    // The context menu's entries as (command, text, checked); entries of
    // columns the owner does not allow are left out.
    struct MenuEntry
    {
        int command;
        QString text;
        bool checked;
    };
    std::vector<MenuEntry> GetContextMenuEntries();
    void OnMenuCommand(int command);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
