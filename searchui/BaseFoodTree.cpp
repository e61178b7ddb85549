/*
 * Fills the result tree of the item-selection dialogs and reacts to its mouse and menu. SetOwner
 * comes first, then the column flags and nutrient criteria, then BuildColumns, then Refill, since
 * each step reads what the earlier ones left. Cell texts and colours are written once, when a row
 * is added, and a row finds its payload through an index into m_itemData kept on its record's
 * first item. The derived tree turns menu choices into flag changes and asks the owner to rebuild
 * and refill.
 */
#include "searchui/BaseFoodTree.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/text/NumberText.h"
#include "refdata/lookups/NutrientMap.h"
#include "resources/resource.h"
#include "searchui/SearchUiSettings.h"
#include "settings/Preferences.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace {

// The packed colour holds red in its lowest byte, as a Windows COLORREF does, while Qt's own QRgb
// has blue there. 0xBEBEDC therefore comes out as red 220, green 190, blue 190.
QColor ToQColor(std::uint32_t color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// For types 1 and 2 the key decides between two colour pairs: 1,999,999 still takes the Ulvo
// colours, 2,000,000 the user's. Types 7 and 8 ignore the key, and an unknown type stays black on
// white. A disabled row gets its fixed background before the type or the preferences are looked
// at.
void GetBaseFoodRowColors(int enabled, int dataType, int key, std::uint32_t& text, std::uint32_t& back)
{
    text = MakeColor(0, 0, 0);
    back = MakeColor(255, 255, 255);
    if (enabled == 0) {
        back = MakeColor(220, 190, 190);
        return;
    }
    const CPreferences& prefs = searchui::Preferences();
    const bool maker = key < 2'000'000;
    switch (dataType) {
    case 1:
        text = maker ? prefs.UlvoIngredientTextColor : prefs.UserIngredientTextColor;
        back = maker ? prefs.UlvoIngredientBackgroundColor : prefs.UserIngredientBackgroundColor;
        break;
    case 2:
        text = maker ? prefs.UlvoRecipeTextColor : prefs.UserRecipeTextColor;
        back = maker ? prefs.UlvoRecipeBackgroundColor : prefs.UserRecipeBackgroundColor;
        break;
    case 7:
        text = prefs.MealTextColor;
        back = prefs.MealBackgroundColor;
        break;
    case 8:
        text = prefs.IntakeTextColor;
        back = prefs.IntakeBackgroundColor;
        break;
    default:
        break;
    }
}

// The copied proxy may carry a chosen yield, so the index goes back to -1 and the payload starts
// as the item's own row. AddRow sets the index afterwards for yield rows.
CBaseFoodItemData::CBaseFoodItemData(const CProxyBaseFood& proxy) : CProxyBaseFood(proxy)
{
    SetSelectedYieldIndex(-1);
    UpdateColors();
}

// Works from the present enabled flag, type and key. SetEnabled does not call it, so a changed
// flag shows in the stored colours only after another call, and cells already filled keep the
// colours they were given.
void CBaseFoodItemData::UpdateColors()
{
    GetBaseFoodRowColors(m_enabled, GetDataType(), GetKey(), m_textColor, m_backColor);
}

// ---- CBaseFoodTreeReportControl ----------------------------------------------

CBaseFoodTreeReportControl::CBaseFoodTreeReportControl(QWidget* parent) : CXTPReportControl(parent) {}

CBaseFoodTreeReportControl::~CBaseFoodTreeReportControl()
{
    // The records refer to the payloads by index only; both go together.
    ResetContent(false);
}

// Must run before SetColumnFlags, which turns every flag to 0 while there is no owner, and before
// SetNutrientCriteria, whose list is emptied here. The owner is kept as a plain pointer and not
// deleted by the tree, so it has to stay alive as long as the tree may call it.
void CBaseFoodTreeReportControl::SetOwner(IBaseFoodListDialog* owner)
{
    m_owner = owner;
    m_criteria.RemoveAll();
    GetPaintManager()->SetColumnStyle(4);
    GetReportHeader()->SetAutoColumnSizing(true);
    SetMultipleSelection(false);
    GetPaintManager()->SetGridStyle(false, toolkit::kGridNone);
    GetPaintManager()->SetGridStyle(true, toolkit::kGridSolid);
}

// All five parameters are plain ints, so a swapped pair compiles without a warning; the order is
// the same as in GetColumnFlags. The flags take effect at the next BuildColumns.
void CBaseFoodTreeReportControl::SetColumnFlags(int ulvoCode, int govCode, int product, int supplier,
                                                int userCode)
{
    // The question is passed as a member pointer, so one lambda serves all five flags. The owner
    // is asked only about columns that were wanted.
    auto allowed = [this](int wanted, int (IBaseFoodListDialog::*ask)()) {
        return (wanted != 0 && m_owner != nullptr && (m_owner->*ask)() != 0) ? 1 : 0;
    };
    m_ulvoCode = allowed(ulvoCode, &IBaseFoodListDialog::CanShowUlvoCode);
    m_govCode = allowed(govCode, &IBaseFoodListDialog::CanShowGovCode);
    m_product = allowed(product, &IBaseFoodListDialog::CanShowProduct);
    m_supplier = allowed(supplier, &IBaseFoodListDialog::CanShowSupplier);
    m_userCode = allowed(userCode, &IBaseFoodListDialog::CanShowUserCode);
}

void CBaseFoodTreeReportControl::GetColumnFlags(int& ulvoCode, int& govCode, int& product, int& supplier,
                                                int& userCode) const
{
    ulvoCode = m_ulvoCode;
    govCode = m_govCode;
    product = m_product;
    supplier = m_supplier;
    userCode = m_userCode;
}

void CBaseFoodTreeReportControl::SetNutrientCriteria(const CNutrientSearchCriterionList& criteria)
{
    m_criteria.CopyFrom(criteria);
}

// Only flips the flag: neither the owner's permission nor the columns on screen are touched. The
// context menu offers just the allowed columns, and BuildColumns has to follow before the change
// shows.
void CBaseFoodTreeReportControl::ToggleColumn(BaseFoodColumn column)
{
    switch (column) {
    case BaseFoodColumn::UserCode:
        m_userCode = m_userCode != 0 ? 0 : 1;
        break;
    case BaseFoodColumn::UlvoCode:
        m_ulvoCode = m_ulvoCode != 0 ? 0 : 1;
        break;
    case BaseFoodColumn::GovCode:
        m_govCode = m_govCode != 0 ? 0 : 1;
        break;
    case BaseFoodColumn::Product:
        m_product = m_product != 0 ? 0 : 1;
        break;
    case BaseFoodColumn::Supplier:
        m_supplier = m_supplier != 0 ? 0 : 1;
        break;
    default:
        break;
    }
}

// Leaves the list empty, so a refill has to follow. m_columns runs parallel to the report's
// columns: entry i describes column i, and FillCells relies on that to put each text under its
// caption. With two criteria and the user code on, the order is name, weight, two nutrients, user
// code, at indexes 0 to 4.
void CBaseFoodTreeReportControl::BuildColumns()
{
    // The records go before the payloads, because each one holds an index into m_itemData that
    // would point at nothing once the vector is cleared.
    ResetContent(false);
    m_itemData.clear();
    GetColumns()->Clear();
    m_columns.clear();
    m_nameRoom = 0;

    ISearchListColumnMaker* maker = GetSearchListColumnMaker();
    // Adds one column to the report and its description to m_columns. When the maker supplies a
    // column, its caption, width and alignment replace the ones passed in, but the auto-size
    // choice stays the caller's. Without a maker, or when it returns none, the passed values hold
    // and CellText supplies the cells.
    auto add = [this, maker](ColumnSpec spec, QString caption, int width, int alignment, bool autoSize) {
        // The program's column families say the header when installed.
        if (maker != nullptr)
            spec.column = maker->CreateResultColumn(spec.kind, spec.nutrientKey, caption.toStdString());
        if (spec.column != nullptr) {
            caption = Text(spec.column->GetCaption());
            width = spec.column->GetWidth();
            alignment = spec.column->GetAlignment() == 2 ? toolkit::kAlignRight : toolkit::kAlignLeft;
        }
        // The index is the size before the push_back below, so it equals the position the
        // description is about to take.
        auto* column = new CXTPReportColumn(static_cast<int>(m_columns.size()), caption, width, autoSize);
        column->SetAlignment(alignment);
        column->SetHeaderAlignment(alignment);
        column->SetSortable(true);
        column->SetEditable(false);
        AddColumn(column);
        // The first column carries the tree's branches, so the name has to be added before any
        // other.
        if (m_columns.empty())
            SetTreeColumn(column);
        m_columns.push_back(spec);
    };
    add({BaseFoodColumn::Name, -1, nullptr}, QStringLiteral("Item Name"), 225, toolkit::kAlignLeft, true);
    // Both the switch and at least one criterion are needed; with an empty list the weight column
    // is left out as well.
    if (m_nutrientColumns != 0 && m_criteria.GetCount() > 0) {
        add({BaseFoodColumn::GramWeight, -1, nullptr}, QStringLiteral("Weight (g)"), 75, toolkit::kAlignRight,
            false);
        for (int i = 0; i < m_criteria.GetCount(); ++i) {
            const int key = m_criteria.GetNutrientKeyAt(i);
            add({BaseFoodColumn::Nutrient, key, nullptr}, Text(vdk::GetNutrientInfo(key).GetName()), 75,
                toolkit::kAlignRight, true);
        }
    }
    if (m_userCode != 0)
        add({BaseFoodColumn::UserCode, -1, nullptr}, QStringLiteral("User Code"), 75, toolkit::kAlignRight,
            true);
    if (m_ulvoCode != 0)
        add({BaseFoodColumn::UlvoCode, -1, nullptr}, QStringLiteral("Ulvo Code"), 75, toolkit::kAlignRight,
            false);
    if (m_govCode != 0)
        add({BaseFoodColumn::GovCode, -1, nullptr}, QStringLiteral("Gov. Code"), 75, toolkit::kAlignRight,
            false);
    if (m_product != 0)
        add({BaseFoodColumn::Product, -1, nullptr}, QStringLiteral("Product"), 75, toolkit::kAlignLeft, true);
    if (m_supplier != 0)
        add({BaseFoodColumn::Supplier, -1, nullptr}, QStringLiteral("Supplier"), 75, toolkit::kAlignLeft,
            true);
    GetColumns()->ClearSortOrder();
}

// Serves the columns no maker supplies. Values that are not known give an empty cell instead of a
// zero: a weight or code of 0 or less, or a nutrient the item has no value for.
QString CBaseFoodTreeReportControl::CellText(const ColumnSpec& column, const CBaseFoodItemData& data) const
{
    std::string text;
    switch (column.kind) {
    case BaseFoodColumn::Name: {
        // The range check sends the item's own row, with index -1, to the item name; only a valid
        // index shows the yield's name.
        const int yield = data.GetSelectedYieldIndex();
        if (yield >= 0 && yield < data.GetYieldCount())
            return Text(data.GetYieldAt(yield).GetName());
        return Text(data.GetName());
    }
    case BaseFoodColumn::GramWeight:
        if (data.GetGramWeight() > 0)
            FormatNumber(text, data.GetGramWeight(), kPrecisionShort, "");
        return Text(text);
    case BaseFoodColumn::Nutrient: {
        CProxyBaseFood::NutrientValue value;
        if (data.FindNutrientValue(value, column.nutrientKey))
            FormatNumber(text, value.second, kPrecisionShort, "");
        return Text(text);
    }
    case BaseFoodColumn::UserCode:
        return Text(data.GetUserCode());
    case BaseFoodColumn::UlvoCode:
        return data.GetUlvoCode() > 0 ? QString::number(data.GetUlvoCode()) : QString();
    case BaseFoodColumn::GovCode:
        return data.GetUSDACode() > 0 ? QString::number(data.GetUSDACode()) : QString();
    case BaseFoodColumn::Product:
        return Text(data.GetProductName());
    case BaseFoodColumn::Supplier:
        return Text(data.GetSupplierName());
    }
    return {};
}

// Expects a record whose item 0 already exists, because AddRow creates it to carry the payload
// index, and adds one item for each further column. Calling it twice on a record would append a
// second set of cells.
void CBaseFoodTreeReportControl::FillCells(CXTPReportRecord* record, const CBaseFoodItemData& data)
{
    const QColor text = ToQColor(data.GetTextColor());
    const QColor back = ToQColor(data.GetBackColor());
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        CXTPReportRecordItem* item =
            i == 0 ? record->GetItem(0) : record->AddItem(new CXTPReportRecordItemText);
        auto* textItem = dynamic_cast<CXTPReportRecordItemText*>(item);
        if (m_columns[i].column != nullptr && textItem != nullptr) {
            // Item 0 arrives with the name in it, so the text is emptied before the maker's column
            // writes its own.
            textItem->SetValue(QString());
            m_columns[i].column->FillRecordItem(data, textItem);
            // A row that cannot be chosen keeps the tree's disabled colours.
            if (data.IsEnabled() == 0) {
                item->SetTextColor(text);
                item->SetBackgroundColor(back);
            }
        } else {
            item->SetCaption(CellText(m_columns[i], data));
            item->SetTextColor(text);
            item->SetBackgroundColor(back);
        }
        item->SetEditable(false);
    }
}

// Takes ownership and returns the index to store on the record's first item. The vector holds
// pointers, so its growth moves only those and a reference to a payload stays good, which AddRow
// depends on.
int CBaseFoodTreeReportControl::AddItemData(std::unique_ptr<CUlvoTreeItemData> data)
{
    m_itemData.push_back(std::move(data));
    return static_cast<int>(m_itemData.size()) - 1;
}

// The payloads stay in m_itemData, so rows added afterwards get indexes that continue from the old
// ones. Refill and BuildColumns clear both.
void CBaseFoodTreeReportControl::RemoveAllRecords()
{
    ResetContent(false);
}

// Adds one item and, when asked, its yields, and returns 1 however many yield rows were made. An
// item with two yields and expandYields 1 gives three records and three payloads but counts once.
// The index must lie within the list, as it is not checked here. The new rows are shown by the
// Populate call in AddRows.
int CBaseFoodTreeReportControl::AddRow(CXTPReportRecord* parent, const CProxyBaseFoodList& list, int index,
                                       int expandYields)
{
    auto* record = new CXTPReportRecord;
    CProxyBaseFood proxy;
    list.GetAt(index, proxy);
    // A nameless item gets four blanks, and since the proxy itself is changed, its payload and its
    // yield rows' payloads carry them too.
    if (proxy.GetName().empty())
        proxy.SetName("    ");
    auto* first = record->AddItem(new CXTPReportRecordItemText(Text(proxy.GetName())));

    auto data = std::make_unique<CBaseFoodItemData>(proxy);
    // The item's own row has 1 as the middle part of its key, where a yield row has the yield's
    // key. The first and last parts are the same for both.
    CItemKey key = data->GetItemKey();
    key.Set(key.GetKey(), 1, key.GetDataType());
    data->SetItemKey(key);
    // The reference is taken before the move empties the unique_ptr; the payload itself stays
    // where it is, now owned by m_itemData.
    const CBaseFoodItemData& itemData = *data;
    first->SetItemData(AddItemData(std::move(data)));
    FillCells(record, itemData);
    if (parent != nullptr)
        parent->GetChilds()->Add(record);
    else
        AddRecord(record);

    if (expandYields == 1) {
        for (int y = 0; y < proxy.GetYieldCount(); ++y) {
            // Each yield row gets a full copy of the item's proxy and differs by the yield index
            // and the key, so a selected yield can be read without going to its parent row.
            auto child = std::make_unique<CBaseFoodItemData>(proxy);
            child->SetSelectedYieldIndex(y);
            child->SetItemKey(CItemKey(proxy.GetKey(), proxy.GetYieldAt(y).GetKey(), proxy.GetDataType()));
            auto* childRecord = new CXTPReportRecord;
            auto* childFirst =
                childRecord->AddItem(new CXTPReportRecordItemText(Text(proxy.GetYieldAt(y).GetName())));
            const CBaseFoodItemData& childData = *child;
            childFirst->SetItemData(AddItemData(std::move(child)));
            FillCells(childRecord, childData);
            record->GetChilds()->Add(childRecord);
        }
        if (proxy.GetYieldCount() > 0)
            record->SetExpanded(true);
    }
    return 1;
}

// Populate and the fit run once after the loop, not once per row, since both work on the whole
// list. An empty list adds nothing but still runs both.
int CBaseFoodTreeReportControl::AddRows(CXTPReportRecord* parent, const CProxyBaseFoodList& list,
                                        int expandYields)
{
    int added = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        added += AddRow(parent, list, i, expandYields);
    Populate();
    FitColumnsToContents();
    return added;
}

// Measures each text with the font it is drawn in, then fixes every column but the first. The
// measuring covers all records in the tree, including those of earlier AddRows calls.
void CBaseFoodTreeReportControl::FitColumnsToContents()
{
    const std::vector<std::vector<QString>> table = GetTableTexts();
    CXTPReportColumns* columns = GetColumns();
    if (table.empty() || columns->GetCount() < 2)
        return;
    const QFontMetrics cells(font());
    const QFontMetrics captions(header()->font());
    // Room for the cell margins, and in the header for the sort arrow.
    const int cellMargin = cells.averageCharWidth() * 2;
    const int captionMargin =
        captions.averageCharWidth() * 2 + style()->pixelMetric(QStyle::PM_HeaderMarkSize);
    // A long product or supplier name must not take the names' room.
    const int widest = cells.averageCharWidth() * 32;
    int names = 0;
    for (std::size_t r = 1; r < table.size(); ++r) {
        if (!table[r].empty())
            names = std::max(names, cells.horizontalAdvance(table[r][0]));
    }
    m_nameRoom = names + cellMargin + (rootIsDecorated() ? indentation() : 0);
    for (int c = 1; c < columns->GetCount(); ++c) {
        CXTPReportColumn* column = columns->GetAt(c);
        const int caption = captions.horizontalAdvance(column->GetCaption()) + captionMargin;
        int content = 0;
        for (std::size_t r = 1; r < table.size(); ++r) {
            if (static_cast<std::size_t>(c) < table[r].size())
                content = std::max(content, cells.horizontalAdvance(table[r][static_cast<std::size_t>(c)]));
        }
        // Auto-sizing goes off for this column so that the width set below is kept when the header
        // shares out the room.
        column->SetAutoSize(false);
        // The caption is the least: a column cut to a sliver tells nothing.
        column->SetWidth(std::max(caption, std::min(content + cellMargin, widest)));
    }
    columns->GetAt(0)->SetAutoSize(true);
    // The name column is sized again from the new widths.
    GetReportHeader()->SetAutoColumnSizing(GetReportHeader()->IsAutoColumnSizing());
}

// Rests on the last fit: BuildColumns sets the name room to 0, so ask only after the rows are
// filled. With names needing 200, other columns of 90 and 224, a frame of 1 and a scroll bar of
// 16, the answer is 200 + 314 + 2 + 16 = 532.
int CBaseFoodTreeReportControl::GetWidthShowingNames()
{
    int wanted = m_nameRoom;
    CXTPReportColumns* columns = GetColumns();
    for (int c = 1; c < columns->GetCount(); ++c) {
        const CXTPReportColumn* column = columns->GetAt(c);
        if (column->IsVisible())
            wanted += std::max(column->GetWidth(), column->GetMinWidth());
    }
    return wanted + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// Replaces the rows and keeps the columns. Payload pointers handed out earlier by
// GetSelectedItemData or GetRowItemData are dead after this call, so fetch them again.
int CBaseFoodTreeReportControl::Refill(const CProxyBaseFoodList& list, int expandYields)
{
    ResetContent(false);
    m_itemData.clear();
    const int added = AddRows(nullptr, list, expandYields);
    viewport()->update();
    return added;
}

int CBaseFoodTreeReportControl::GetRowCount()
{
    return GetRows()->GetCount();
}

// The index counts displayed rows, yield rows included. One out of range is ignored, so asking for
// row 0 of an empty list is harmless.
void CBaseFoodTreeReportControl::SelectRow(int index)
{
    if (index < 0 || index >= GetRows()->GetCount())
        return;
    CXTPReportRow* row = GetRows()->GetAt(index);
    GetSelectedRows()->Select(row);
    SetFocusedRow(row);
}

namespace {

// The selected rows in displayed order.
std::vector<CXTPReportRow*> SelectedInDisplayOrder(CXTPReportControl* control)
{
    std::vector<CXTPReportRow*> rows;
    CXTPReportRows* shown = control->GetRows();
    CXTPReportSelectedRows* selected = control->GetSelectedRows();
    // The displayed rows are walked, not the selection, so the result does not depend on the order
    // of selecting. Each call goes through the whole list.
    for (int i = 0; i < shown->GetCount(); ++i) {
        if (selected->Contains(shown->GetAt(i)))
            rows.push_back(shown->GetAt(i));
    }
    return rows;
}

} // namespace

int CBaseFoodTreeReportControl::GetSelectedCount()
{
    return static_cast<int>(SelectedInDisplayOrder(this).size());
}

// Follows the index on the record's first item back to the payload. The pointer stays owned by
// m_itemData, so the caller must not delete it or keep it past the next Refill or BuildColumns.
CUlvoTreeItemData* CBaseFoodTreeReportControl::GetRowItemData(CXTPReportRow* row) const
{
    if (row == nullptr || row->GetRecord() == nullptr || row->GetRecord()->GetItemCount() == 0)
        return nullptr;
    const std::intptr_t index = row->GetRecord()->GetItem(0)->GetItemData();
    if (index < 0 || index >= static_cast<std::intptr_t>(m_itemData.size()))
        return nullptr;
    return m_itemData[static_cast<std::size_t>(index)].get();
}

CUlvoTreeItemData* CBaseFoodTreeReportControl::GetSelectedItemData(int i)
{
    const std::vector<CXTPReportRow*> rows = SelectedInDisplayOrder(this);
    if (i < 0 || i >= static_cast<int>(rows.size()))
        return nullptr;
    return GetRowItemData(rows[static_cast<std::size_t>(i)]);
}

// Counts within the selection, from 0 at the top, and returns the row's own index; -1 means there
// is no i-th selected row.
int CBaseFoodTreeReportControl::GetSelectedRowIndex(int i)
{
    const std::vector<CXTPReportRow*> rows = SelectedInDisplayOrder(this);
    if (i < 0 || i >= static_cast<int>(rows.size()))
        return -1;
    return rows[static_cast<std::size_t>(i)]->GetIndex();
}

// Reads the records rather than the displayed rows, so sorting by a header does not change the
// order. Two items with one yield each give five lines: captions, item, yield, item, yield.
std::vector<std::vector<QString>> CBaseFoodTreeReportControl::GetTableTexts() const
{
    std::vector<std::vector<QString>> table;
    // The toolkit's getters are called on a non-const object, hence the cast; nothing is changed
    // through it.
    auto* self = const_cast<CBaseFoodTreeReportControl*>(this);
    std::vector<QString> header;
    for (int i = 0; i < self->GetColumns()->GetCount(); ++i)
        header.push_back(self->GetColumns()->GetAt(i)->GetCaption());
    table.push_back(header);
    // A lambda cannot name itself through auto, so it is held in a std::function to call itself
    // for the child records.
    std::function<void(CXTPReportRecords*)> walk = [&](CXTPReportRecords* records) {
        for (int r = 0; r < records->GetCount(); ++r) {
            CXTPReportRecord* record = records->GetAt(r);
            std::vector<QString> line;
            for (int c = 0; c < record->GetItemCount(); ++c)
                line.push_back(record->GetItem(c)->GetCaption(nullptr));
            table.push_back(line);
            walk(record->GetChilds());
        }
    };
    walk(self->GetRecords());
    return table;
}

// ---- CSelectBaseFoodTreeReportControl ----------------------------------------

CSelectBaseFoodTreeReportControl::CSelectBaseFoodTreeReportControl(QWidget* parent)
    : CBaseFoodTreeReportControl(parent)
{
}

// The owner is asked again each time, so a changed permission shows the next time the menu opens.
// The check marks come from the tree's flags.
std::vector<CSelectBaseFoodTreeReportControl::MenuEntry>
CSelectBaseFoodTreeReportControl::GetContextMenuEntries()
{
    std::vector<MenuEntry> entries;
    int ulvo = 0, gov = 0, product = 0, supplier = 0, user = 0;
    GetColumnFlags(ulvo, gov, product, supplier, user);
    IBaseFoodListDialog* owner = GetOwner();
    auto allowed = [owner](int (IBaseFoodListDialog::*ask)()) {
        return owner != nullptr && (owner->*ask)() != 0;
    };
    if (allowed(&IBaseFoodListDialog::CanShowUserCode))
        entries.push_back({ID_TREE_USER_CODE, QStringLiteral("&User Code"), user != 0});
    if (allowed(&IBaseFoodListDialog::CanShowUlvoCode))
        // U is User Code's.
        entries.push_back({ID_TREE_ULVO_CODE, QStringLiteral("Ulvo &Code"), ulvo != 0});
    if (allowed(&IBaseFoodListDialog::CanShowGovCode))
        entries.push_back({ID_TREE_GOV_CODE, QStringLiteral("&Gov. Code"), gov != 0});
    if (allowed(&IBaseFoodListDialog::CanShowProduct))
        entries.push_back({ID_TREE_PRODUCT, QStringLiteral("&Product"), product != 0});
    if (allowed(&IBaseFoodListDialog::CanShowSupplier))
        entries.push_back({ID_TREE_SUPPLIER, QStringLiteral("&Supplier"), supplier != 0});
    // Command 0 stands for a separator, so no real entry may use it.
    entries.push_back({0, QString(), false});
    entries.push_back({ID_TREE_CLEAR_SORT, QStringLiteral("Clear Sort"), false});
    return entries;
}

// The five toggles leave the switch and share the rebuild at the end. Clear Sort returns earlier
// because it has already rebuilt the columns, and an unknown command changes nothing.
void CSelectBaseFoodTreeReportControl::OnMenuCommand(int command)
{
    IBaseFoodListDialog* owner = GetOwner();
    switch (command) {
    case ID_TREE_USER_CODE:
        ToggleColumn(BaseFoodColumn::UserCode);
        break;
    case ID_TREE_ULVO_CODE:
        ToggleColumn(BaseFoodColumn::UlvoCode);
        break;
    case ID_TREE_GOV_CODE:
        ToggleColumn(BaseFoodColumn::GovCode);
        break;
    case ID_TREE_PRODUCT:
        ToggleColumn(BaseFoodColumn::Product);
        break;
    case ID_TREE_SUPPLIER:
        ToggleColumn(BaseFoodColumn::Supplier);
        break;
    case ID_TREE_CLEAR_SORT:
        // New columns carry no sort order, but building them also empties the list, so the owner
        // has to fill it again.
        BuildColumns();
        if (owner != nullptr)
            owner->RefillAndSelectFirst();
        return;
    default:
        return;
    }
    if (owner != nullptr)
        owner->RebuildAndRefill();
}

void CSelectBaseFoodTreeReportControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    CXTPReportControl::mouseDoubleClickEvent(event);
    // A double-click on the empty area below the rows must not confirm, so a row has to lie under
    // the pointer.
    if (HitTest(event->position().toPoint()).row != nullptr && GetOwner() != nullptr)
        GetOwner()->ConfirmFromTree();
}

void CSelectBaseFoodTreeReportControl::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    for (const MenuEntry& entry : GetContextMenuEntries()) {
        if (entry.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(entry.text);
        // The command travels in the action's data and is read back from the chosen action.
        action->setData(entry.command);
        // Clear Sort is an action and not a state, so it gets no check mark.
        if (entry.command != ID_TREE_CLEAR_SORT) {
            action->setCheckable(true);
            action->setChecked(entry.checked);
        }
    }
    // exec waits until the menu closes and returns null when it is dismissed. Qt flips the
    // action's own mark on a click, but the flag in the tree decides, as the menu is built anew
    // each time.
    if (QAction* chosen = menu.exec(event->globalPos()))
        OnMenuCommand(chosen->data().toInt());
}
