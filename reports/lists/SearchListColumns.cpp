/*
 * Turns search results, exported field rows and nutrient conditions into the texts and colours of
 * report list cells, and supplies the selection dialogs with such columns. For a search result or
 * a condition, CreateItemProperties builds a short-lived cell holding the finished text and a
 * reference to the row; FillRecordItem passes that cell to ApplyItemProperties, while GetCellText
 * takes only its text. Exported fields need no such factory and are read from the row by index.
 * The dialogs get their columns through the maker that InstallSearchListColumns registers, so it
 * has to run before they ask for one. The maker picks a column by kind and wraps it in an adapter
 * that forwards the calls.
 */
#include "reports/lists/SearchListColumns.h"

#include "foodmodel/ProxyBaseFood.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "refdata/records/NutrientListOrder.h"
#include "resources/resource.h"
#include "search/NutrientSearchCriterion.h"
#include "searchui/SearchListColumnMaker.h"
#include "settings/Preferences.h"

#include <memory>

namespace {

// The GetDataType values that have colours of their own; a row of another type is drawn black on
// white.
constexpr int kIngredientType = 1;
constexpr int kRecipeType = 2;
constexpr int kMealType = 7;
constexpr int kIntakeType = 8;
// Keys from here on belong to the user's own records.
constexpr int kFirstUserKey = 2'000'000;

// A cell of plain text on the row's colours.
class CTextCell : public CBaseFoodlistColumnItemProperties
{
public:
    // The column works out the text beforehand and moves it in, so this one class serves all the
    // search result columns. The base class keeps only a reference to the row, which must
    // therefore outlive the cell.
    CTextCell(const CProxyBaseFood& row, std::string text)
        : CBaseFoodlistColumnItemProperties(row), m_text(std::move(text))
    {
    }
    std::string GetText() const override { return m_text; }

private:
    std::string m_text;
};

// Codes of zero or below count as "no code" and leave the cell blank: 1234 gives "1234", 0 gives
// an empty text.
std::string CodeText(int code)
{
    return code > 0 ? std::to_string(code) : std::string();
}

// The counterpart of CTextCell for nutrient conditions. Its colours come from the base class,
// fixed at black on white, so the colour preferences have no effect on it.
class CCriterionCell : public CNutrientSearchColumnItemProperties
{
public:
    CCriterionCell(const CNutrientSearchCriterion& row, std::string text)
        : CNutrientSearchColumnItemProperties(row), m_text(std::move(text))
    {
    }
    std::string GetText() const override { return m_text; }

private:
    std::string m_text;
};

} // namespace

// ---------------------------------------------------------------- search results

ReportColor CBaseFoodlistColumnItemProperties::GetTextColor() const
{
    const CPreferences& prefs = ReportPreferences();
    // The limit itself belongs to the user: key 1,999,999 takes the Ulvo colour, key 2,000,000 the
    // user's.
    const bool user = m_row.GetItemKey().GetKey() >= kFirstUserKey;
    switch (m_row.GetDataType()) {
    case kIngredientType:
        return user ? prefs.UserIngredientTextColor : prefs.UlvoIngredientTextColor;
    case kRecipeType:
        return user ? prefs.UserRecipeTextColor : prefs.UlvoRecipeTextColor;
    // Meals and intakes have a single colour each, so the key plays no part for them.
    case kMealType:
        return prefs.MealTextColor;
    case kIntakeType:
        return prefs.IntakeTextColor;
    default:
        return kReportBlack;
    }
}

ReportColor CBaseFoodlistColumnItemProperties::GetBackColor() const
{
    // The cases must stay in step with GetTextColor: a type handled in only one of the two would
    // pair a chosen colour with the default black or white and could become unreadable.
    const CPreferences& prefs = ReportPreferences();
    const bool user = m_row.GetItemKey().GetKey() >= kFirstUserKey;
    switch (m_row.GetDataType()) {
    case kIngredientType:
        return user ? prefs.UserIngredientBackgroundColor : prefs.UlvoIngredientBackgroundColor;
    case kRecipeType:
        return user ? prefs.UserRecipeBackgroundColor : prefs.UlvoRecipeBackgroundColor;
    case kMealType:
        return prefs.MealBackgroundColor;
    case kIntakeType:
        return prefs.IntakeBackgroundColor;
    default:
        return kReportWhite;
    }
}

void CBaseFoodlistColumnProperties::FillRecordItem(const CProxyBaseFood& row, CXTPReportRecordItemText* item)
{
    // CreateItemProperties returns a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr. The cell is gone when this method returns, which keeps its row reference from
    // outliving the row.
    std::unique_ptr<CBaseFoodlistColumnItemProperties> cell(CreateItemProperties(row));
    if (cell && item != nullptr)
        ApplyItemProperties(item, *cell, false);
}

// Uses the same cell as FillRecordItem but needs no record item, so the text agrees with the one
// shown in the list.
std::string CBaseFoodlistColumnProperties::GetCellText(const CProxyBaseFood& row) const
{
    std::unique_ptr<CBaseFoodlistColumnItemProperties> cell(CreateItemProperties(row));
    return cell ? cell->GetText() : std::string();
}

std::string CBaseFoodlistItemNameColumnProperties::GetCaption() const
{
    return GetEntryCaption(IDS_COLUMN_ITEM_NAME);
}

CBaseFoodlistColumnItemProperties*
CBaseFoodlistItemNameColumnProperties::CreateItemProperties(const CProxyBaseFood& row) const
{
    // A yield index outside 0 to count - 1 means that no yield is chosen. With two yields, index 1
    // shows the second yield's name, while -1 or 2 shows the item's own name.
    const int yield = row.GetSelectedYieldIndex();
    const bool named = yield >= 0 && yield < row.GetYieldCount();
    return new CTextCell(row, named ? row.GetYieldAt(yield).GetName() : row.GetName());
}

std::string CBaseFoodlistUserCodeColumnProperties::GetCaption() const
{
    return GetEntryCaption(IDS_COLUMN_USER_CODE);
}

CBaseFoodlistColumnItemProperties*
CBaseFoodlistUserCodeColumnProperties::CreateItemProperties(const CProxyBaseFood& row) const
{
    return new CTextCell(row, row.GetUserCode());
}

CBaseFoodlistColumnItemProperties*
CBaseFoodlistGramWeightColumnProperties::CreateItemProperties(const CProxyBaseFood& row) const
{
    // A weight of zero or less is left blank rather than shown as a number.
    const double grams = row.GetGramWeight();
    return new CTextCell(row, grams > 0 ? FormatNumberText(grams, -1, false) : std::string());
}

CBaseFoodlistColumnItemProperties*
CBaseFoodlistNutrientColumnProperties::CreateItemProperties(const CProxyBaseFood& row) const
{
    CProxyBaseFood::NutrientValue value;
    // The value is read only when the lookup succeeds. A stored zero is therefore still formatted
    // as a number, while a missing nutrient gives a blank cell.
    const bool found = row.FindNutrientValue(value, m_nutrientKey);
    return new CTextCell(row, found ? FormatNumberText(value.second, -1, false) : std::string());
}

std::string CBaseFoodlistUlvoCodeColumnProperties::GetCaption() const
{
    return GetEntryCaption(IDS_COLUMN_ULVO_CODE);
}

CBaseFoodlistColumnItemProperties*
CBaseFoodlistUlvoCodeColumnProperties::CreateItemProperties(const CProxyBaseFood& row) const
{
    return new CTextCell(row, CodeText(row.GetUlvoCode()));
}

std::string CBaseFoodlistUSDACodeColumnProperties::GetCaption() const
{
    return GetEntryCaption(IDS_COLUMN_GOV_CODE);
}

CBaseFoodlistColumnItemProperties*
CBaseFoodlistUSDACodeColumnProperties::CreateItemProperties(const CProxyBaseFood& row) const
{
    return new CTextCell(row, CodeText(row.GetUSDACode()));
}

std::string CBaseFoodlistProductColumnProperties::GetCaption() const
{
    return GetEntryCaption(IDS_COLUMN_PRODUCT);
}

CBaseFoodlistColumnItemProperties*
CBaseFoodlistProductColumnProperties::CreateItemProperties(const CProxyBaseFood& row) const
{
    return new CTextCell(row, row.GetProductName());
}

std::string CBaseFoodlistSupplierColumnProperties::GetCaption() const
{
    return GetEntryCaption(IDS_COLUMN_SUPPLIER);
}

CBaseFoodlistColumnItemProperties*
CBaseFoodlistSupplierColumnProperties::CreateItemProperties(const CProxyBaseFood& row) const
{
    return new CTextCell(row, row.GetSupplierName());
}

// ---------------------------------------------------------------- exported fields

CExportFileFieldsColumnProperties::CExportFileFieldsColumnProperties(int fieldIndex, std::string caption,
                                                                     int width)
    : m_fieldIndex(fieldIndex), m_caption(std::move(caption)), m_width(width)
{
    // Only index 0 becomes the tree column, so a list built from these columns needs one with that
    // index to have a tree column among them.
    SetTreeColumn(fieldIndex == 0);
}

std::string CExportFileFieldsColumnProperties::GetCellText(const std::vector<std::string>& row) const
{
    // Rows may be shorter than the set of columns: with three fields, index 3 gives an empty text.
    // The negative test comes before the cast below, which would turn -1 into a huge index.
    if (m_fieldIndex < 0 || m_fieldIndex >= static_cast<int>(row.size()))
        return {};
    return row[static_cast<std::size_t>(m_fieldIndex)];
}

void CExportFileFieldsColumnProperties::FillRecordItem(const std::vector<std::string>& row,
                                                       CXTPReportRecordItemText* item)
{
    if (item == nullptr)
        return;
    // Plain black on white.
    class CFieldCell : public CColumnItemProperties
    {
    public:
        // Local to this method because exported rows are plain texts without a data type or key
        // from which colours could be chosen.
        explicit CFieldCell(std::string text) : m_text(std::move(text)) {}
        std::string GetText() const override { return m_text; }
        ReportColor GetTextColor() const override { return kReportBlack; }
        ReportColor GetBackColor() const override { return kReportWhite; }

    private:
        std::string m_text;
    };
    // The temporary cell lives until the end of this statement, long enough for the call that
    // reads it.
    ApplyItemProperties(item, CFieldCell(GetCellText(row)), false);
}

// ---------------------------------------------------------------- nutrient search

void CNutrientSearchColumnProperties::FillRecordItem(const CNutrientSearchCriterion& row,
                                                     CXTPReportRecordItemText* item)
{
    // Works as in the search results: the cell is owned here and dropped on return, and a null
    // cell or item leaves nothing to fill.
    std::unique_ptr<CNutrientSearchColumnItemProperties> cell(CreateItemProperties(row));
    if (cell && item != nullptr)
        ApplyItemProperties(item, *cell, false);
}

std::string CNutrientSearchColumnProperties::GetCellText(const CNutrientSearchCriterion& row) const
{
    std::unique_ptr<CNutrientSearchColumnItemProperties> cell(CreateItemProperties(row));
    return cell ? cell->GetText() : std::string();
}

CNutrientSearchColumnItemProperties*
CNutrientSearchNameColumnProperties::CreateItemProperties(const CNutrientSearchCriterion& row) const
{
    // Key -1 marks a condition for which no nutrient is chosen yet; it is caught here so that no
    // name is looked up for it.
    const int key = row.GetNutrientKey();
    return new CCriterionCell(row,
                              key == -1 ? std::string() : vdk::GetNutrientDisplayName(key, true, nullptr));
}

CNutrientSearchColumnItemProperties*
CNutrientSearchOperatorColumnProperties::CreateItemProperties(const CNutrientSearchCriterion& row) const
{
    // The position is the operator's code, so the order must not change: code 3 gives ">=". A new
    // operator also needs the upper limit of 4 in the test below raised, or it would be shown as
    // "=".
    static const char* const kOperators[] = {"=", ">", "<", ">=", "<="};
    const int op = row.GetOperator();
    return new CCriterionCell(row, op >= 0 && op <= 4 ? kOperators[op] : "=");
}

CNutrientSearchColumnItemProperties*
CNutrientSearchValueColumnProperties::CreateItemProperties(const CNutrientSearchCriterion& row) const
{
    std::string text;
    FormatNumber(text, row.GetValue(), kPrecisionShort, "");
    return new CCriterionCell(row, text);
}

void CNutrientSearchValueColumnProperties::FillRecordItem(const CNutrientSearchCriterion& row,
                                                          CXTPReportRecordItemText* item)
{
    // The base class fills in text and colours and accepts a null item, hence the separate test
    // before the item is made editable.
    CNutrientSearchColumnProperties::FillRecordItem(row, item);
    // The value is typed in place.
    if (item != nullptr)
        item->SetEditable(true);
}

// ---------------------------------------------------------------- the selection dialogs

namespace {

// A family column as the dialogs' lists see one.
template <class Row, class Column>
class CSearchListColumnAdapter : public ISearchListColumn<Row>
{
public:
    // Takes over the column, which must not be null, since the methods below use it without a
    // test; the maker checks this before building an adapter.
    explicit CSearchListColumnAdapter(std::unique_ptr<Column> column) : m_column(std::move(column)) {}
    std::string GetCaption() const override { return m_column->GetCaption(); }
    int GetWidth() const override { return m_column->GetWidth(); }
    int GetAlignment() const override { return m_column->GetAlignment(); }
    // For conditions the column's FillRecordItem is virtual, so the value column's version, which
    // makes the cell editable, is reached although the adapter knows only the base type. For
    // search results it is not virtual, and the columns differ through CreateItemProperties alone.
    void FillRecordItem(const Row& row, CXTPReportRecordItemText* item) override
    {
        m_column->FillRecordItem(row, item);
    }

private:
    // Held by base type; deleting it through that type works because the column interfaces declare
    // virtual destructors.
    std::unique_ptr<Column> m_column;
};

// Holds no data, so one maker can serve several dialogs, and the columns it hands out do not
// depend on it afterwards.
class CFamilySearchListColumnMaker : public ISearchListColumnMaker
{
public:
    std::unique_ptr<IResultListColumn> CreateResultColumn(BaseFoodColumn kind, int nutrientKey,
                                                          const std::string& caption) override
    {
        // Stays null for a kind that no case handles. There is no default case, so a compiler that
        // warns about unhandled enumerators can point to a new kind missing here.
        std::unique_ptr<CBaseFoodlistColumnProperties> column;
        switch (kind) {
        case BaseFoodColumn::Name:
            column = std::make_unique<CBaseFoodlistItemNameColumnProperties>();
            break;
        case BaseFoodColumn::GramWeight:
            column = std::make_unique<CBaseFoodlistGramWeightColumnProperties>();
            break;
        case BaseFoodColumn::Nutrient:
            // The only kind that uses the caption and nutrient key passed in; the other columns
            // bring their own captions.
            column = std::make_unique<CBaseFoodlistNutrientColumnProperties>(caption, nutrientKey);
            break;
        case BaseFoodColumn::UserCode:
            column = std::make_unique<CBaseFoodlistUserCodeColumnProperties>();
            break;
        case BaseFoodColumn::UlvoCode:
            column = std::make_unique<CBaseFoodlistUlvoCodeColumnProperties>();
            break;
        case BaseFoodColumn::GovCode:
            column = std::make_unique<CBaseFoodlistUSDACodeColumnProperties>();
            break;
        case BaseFoodColumn::Product:
            column = std::make_unique<CBaseFoodlistProductColumnProperties>();
            break;
        case BaseFoodColumn::Supplier:
            column = std::make_unique<CBaseFoodlistSupplierColumnProperties>();
            break;
        }
        // An unhandled kind is reported to the caller as null instead of being wrapped in an
        // adapter around nothing.
        if (column == nullptr)
            return nullptr;
        return std::make_unique<CSearchListColumnAdapter<CProxyBaseFood, CBaseFoodlistColumnProperties>>(
            std::move(column));
    }

    std::unique_ptr<INutrientConditionColumn>
    CreateNutrientConditionColumn(NutrientConditionColumn kind) override
    {
        // Follows the same pattern as CreateResultColumn: choose by kind, stay null if nothing
        // matches, then wrap.
        std::unique_ptr<CNutrientSearchColumnProperties> column;
        switch (kind) {
        case NutrientConditionColumn::Nutrient:
            column = std::make_unique<CNutrientSearchNameColumnProperties>();
            break;
        case NutrientConditionColumn::Operator:
            column = std::make_unique<CNutrientSearchOperatorColumnProperties>();
            break;
        case NutrientConditionColumn::Value:
            column = std::make_unique<CNutrientSearchValueColumnProperties>();
            break;
        }
        if (column == nullptr)
            return nullptr;
        return std::make_unique<
            CSearchListColumnAdapter<CNutrientSearchCriterion, CNutrientSearchColumnProperties>>(
            std::move(column));
    }
};

} // namespace

void InstallSearchListColumns()
{
    // The maker is handed over as a shared pointer, so it lives on after this function returns for
    // as long as a holder keeps it.
    SetSearchListColumnMaker(std::make_shared<CFamilySearchListColumnMaker>());
}
