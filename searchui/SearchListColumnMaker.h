#pragma once
// Where the columns of the selection dialogs' lists come from: the result
// tree's columns and the nutrient conditions of the nutrient search. The
// program describes them with its report column families, which build on the
// report framework above this library; so the program installs a maker of
// them at start. Without one (the database tools, this library's own tests)
// the lists make plain columns of the same captions and widths themselves.

#include <memory>
#include <string>

class CNutrientSearchCriterion;
class CProxyBaseFood;
class CXTPReportRecordItemText;

// The column kinds of the result tree (the record item index of each column).
enum class BaseFoodColumn : int
{
    Name = 0,
    GramWeight,
    Nutrient,
    UserCode,
    UlvoCode,
    GovCode,
    Product,
    Supplier,
};

// The kinds of the nutrient conditions' columns, in their order.
enum class NutrientConditionColumn : int
{
    Nutrient = 0,
    Operator,
    Value,
};

// One column of a list whose rows are Row: its header and each row's cell.
template <class Row>
class ISearchListColumn
{
public:
    virtual ~ISearchListColumn() = default;
    virtual std::string GetCaption() const = 0;
    virtual int GetWidth() const = 0;
    // 0 left, 2 right.
    virtual int GetAlignment() const = 0;
    // The row's text (into an empty item), colours and font; the column may
    // mark the cell editable.
    virtual void FillRecordItem(const Row& row, CXTPReportRecordItemText* item) = 0;
};

using IResultListColumn = ISearchListColumn<CProxyBaseFood>;
using INutrientConditionColumn = ISearchListColumn<CNutrientSearchCriterion>;

class ISearchListColumnMaker
{
public:
    virtual ~ISearchListColumnMaker() = default;
    // A nutrient column gets the nutrient's key and its caption; null for a
    // kind the maker does not make.
    virtual std::unique_ptr<IResultListColumn> CreateResultColumn(BaseFoodColumn kind, int nutrientKey,
                                                                  const std::string& caption) = 0;
    virtual std::unique_ptr<INutrientConditionColumn>
    CreateNutrientConditionColumn(NutrientConditionColumn kind) = 0;
};

// The maker the lists use from now on (null: their own plain columns); the
// previous one is handed back so a caller can put it back.
std::shared_ptr<ISearchListColumnMaker>
SetSearchListColumnMaker(std::shared_ptr<ISearchListColumnMaker> maker);
ISearchListColumnMaker* GetSearchListColumnMaker();
