/*
 * Keeps a label as a base food plus a list of label items, and moves both between memory and the
 * database. A load runs the base food first, then rebuilds the item list from the LabelItem rows,
 * with each item's food and texts. A save validates, then in one transaction writes the base food,
 * deletes the label's item rows and writes them anew from the list. An item missing from the list
 * would therefore lose its row, which is why items that fail to load are kept without their food.
 * The load, refresh and save methods answer 0 for success and append their reasons to the caller's
 * error string.
 */
#include "labelmodel/label/Label.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "labelpage/LabelPageLayout.h"

namespace {

using CPersist::detail::AppendFailure;

// The nutrition-facts panel among a label's layout objects.
constexpr int kPanelObjectType = 2;
constexpr double kDefaultPanelWidth = 2.0;
constexpr double kDefaultPanelHeight = 4.0;
// An item's food is loaded with yield 1.
constexpr int kItemYieldKey = 1;
// The result of an item's load when the user cancelled it.
constexpr int kCancelled = 4;

// Accepts a null list, so the panel accessors below need only one null test. The list is const but
// the object found is not, which lets the setters write through it.
CLabelPageLayout* PanelObject(const CLabelPageLayoutList* list)
{
    return list != nullptr ? list->FindByType(kPanelObjectType) : nullptr;
}

// Built from keys alone, so an item can be named in a message even when its food did not load:
// item 7 with food 312 gives "label item 7 (food key 312)".
std::string ItemName(const CLabelItemInterface& item)
{
    return "label item " + std::to_string(item.GetFoodlistItemKey()) + " (food key " +
           std::to_string(item.GetKey()) + ")";
}

} // namespace

CLabel::CLabel(int key, int yieldKey, int dataType) : CBaseFood(key, yieldKey, dataType) {}

CLabel::~CLabel()
{
    RemoveAllLabelItems();
}

CBaseFoodInterfaceFactory::KindConstructor CLabel::RegisterKind()
{
    // The label made here has not had CreateLists called on it; Clone, which constructs its copy
    // directly, makes that call itself.
    return CBaseFoodInterfaceFactory::RegisterKind(kDataType, [](const CItemKey& key) {
        return std::unique_ptr<CBaseFoodInterface>(
            new CLabel(key.GetKey(), key.GetYieldKey(), key.GetDataType()));
    });
}

// ---- the food face ----

std::unique_ptr<CBaseFoodInterface> CLabel::Clone() const
{
    auto copy = std::make_unique<CLabel>(GetKey(), GetYieldKey(), GetItemDataType());
    // The lists are created before anything is copied into the new label. If either step fails,
    // the half-built copy is destroyed on return and the caller gets null.
    if (!copy->CreateLists() || !copy->CopyFrom(*this))
        return nullptr;
    return copy;
}

bool CLabel::CopyFrom(const CBaseFoodInterface& other)
{
    if (!CBaseFood::CopyFrom(other))
        return false;
    // A food that is not a label has no items to give, so this label's own items stay as they are
    // and the copy still counts as done. The test against this keeps the item list from being
    // replaced while it is also the source.
    if (const auto* label = dynamic_cast<const CLabelInterface*>(&other); label != nullptr && label != this)
        CopyLabelItemsFrom(*label);
    return true;
}

bool CLabel::Validate()
{
    if (GetLabelItemCount() == 0) {
        m_errorText += "Label has no items. ";
        // The base check still runs, but its result is dropped: an empty label is invalid whatever
        // the base food finds.
        CBaseFood::Validate();
        return false;
    }
    return CBaseFood::Validate();
}

int CLabel::LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                       CIProgressDisplay* progress)
{
    try {
        // A non-zero result from the base food ends the load here, before the present item list is
        // touched.
        const int result = CBaseFood::LoadFromDB(amount, connection, error, progress);
        if (result != 0)
            return result;
        // The result is held rather than tested at once, because a cancelled or failed load can
        // leave some items in the list. Those are still linked below before the code is returned.
        const int items = LoadLabelItems(connection, error);
        // The supplement elements of each item's options follow its recipe,
        // whatever became of the other items.
        for (int i = 0; i < GetLabelItemCount(); ++i) {
            CLabelItemInterface* item = GetLabelItem(i);
            CLabelOptionStore* options = item->GetLabelOption();
            const CFoodlist* recipe = item->GetFoodlist();
            if (options != nullptr && recipe != nullptr)
                options->LinkBlendItems(*recipe);
        }
        return items;
    } catch (...) {
        AppendFailure(error, "Unknown error in label");
    }
    return 1;
}

int CLabel::Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    int result = 0;
    try {
        for (int i = 0; i < GetLabelItemCount(); ++i) {
            CLabelItemInterface* item = GetLabelItem(i);
            // A negative weight means it could not be worked out; zero counts as a weight. A
            // serving of 55 grams is reloaded as quantity 55 in the gram measure.
            const double grams = item->GetServingGramWeight();
            // A serving whose weight cannot be worked out is reloaded as the
            // item's own amount.
            const CMeasuredQuantity serving =
                grams >= 0 ? CMeasuredQuantity(grams, CLabelItemInterface::kGramMeasure) : item->GetAmount();
            if (item->LoadFromDB(serving, connection, error, progress) != 0) {
                error += "Refresh failed";
                // Whatever non-zero code an item gives, the answer becomes 1, and later successes
                // do not clear it.
                result = 1;
            }
        }
        return result;
    } catch (...) {
        AppendFailure(error, "Unknown error. ");
    }
    error += " CLabel::Refresh ";
    return 1;
}

int CLabel::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    // Validation comes before the transaction opens, so an invalid label causes no database work
    // at all.
    if (!Validate()) {
        error += "Invalid Label " + m_errorText;
        return 1;
    }
    // The lambda reports failure by its return value and turns exceptions into 1 itself.
    const int result = SaveInTransaction(connection, error, [&]() -> int {
        try {
            const int saved = CBaseFood::SaveToDB(connection, error);
            if (saved != 0)
                return saved;
            // The order matters: SaveLabelItems only adds rows, so the old ones must go first or
            // each item would be stored twice. The chain stops at the first failure, and any
            // failure here is reported as 1, while the base food's own code above is passed on
            // unchanged.
            if (RemoveLabelItems(connection, error) != 0 || SaveLabelItems(connection, error) != 0 ||
                SaveKeywords(connection, error) != 0)
                return 1;
            return 0;
        } catch (...) {
            AppendFailure(error, "Unknown error. ");
            error += "CLabel::SaveToDB;";
        }
        return 1;
    });
    return result;
}

// ---- the label face ----

std::unique_ptr<CLabelInterface> CLabel::CloneLabel() const
{
    // Ownership moves from the food face to the label face. The copy is released only after the
    // cast has succeeded, so on the null path the unique_ptr still frees it; a failed Clone also
    // ends in null here.
    std::unique_ptr<CBaseFoodInterface> copy = Clone();
    auto* label = dynamic_cast<CLabel*>(copy.get());
    if (label == nullptr)
        return nullptr;
    copy.release();
    return std::unique_ptr<CLabelInterface>(label);
}

CLabelOptionStore* CLabel::GetLabelOption() const
{
    // Null when the base food holds no options object or one of another type, so callers must test
    // the result.
    return dynamic_cast<CLabelOptionStore*>(CBaseFood::GetLabelOption());
}

void CLabel::SetPanelWidth(double inches)
{
    if (CLabelPageLayout* panel = PanelObject(GetPageLayoutList()))
        panel->SetWidth(inches);
}

double CLabel::GetPanelWidth() const
{
    const CLabelPageLayout* panel = PanelObject(GetPageLayoutList());
    return panel != nullptr ? panel->GetWidth() : kDefaultPanelWidth;
}

void CLabel::SetPanelHeight(double inches)
{
    if (CLabelPageLayout* panel = PanelObject(GetPageLayoutList()))
        panel->SetHeight(inches);
}

double CLabel::GetPanelHeight() const
{
    const CLabelPageLayout* panel = PanelObject(GetPageLayoutList());
    return panel != nullptr ? panel->GetHeight() : kDefaultPanelHeight;
}

// ---- the item rows ----

int CLabel::LoadLabelItems(_ConnectionPtr connection, std::string& error)
{
    // Keeps the first non-zero load code while the loop goes on: items answering 0, 3 and 1 make
    // the method answer 3.
    int result = 0;
    try {
        // The list is emptied before the query runs, so a query that fails leaves the label
        // without items.
        RemoveAllLabelItems();
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection, L"SELECT * FROM LabelItem WHERE LabelKey = ? ORDER BY RowId", ado::adLockReadOnly,
            {ado::Variant::FromI4(static_cast<std::int32_t>(GetKey()))});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            auto item = std::make_unique<CLabelItem>(-1, -1, -1);
            item->CreateLists();
            // The -1 defaults stand for absent values; SaveLabelItems refuses negative item and
            // food keys and a food type of 0 or less.
            long itemKey = -1;
            long foodKey = -1;
            long foodType = -1;
            bool overrideRecipe = false;
            bool hideGramWeight = false;
            double quantity = -1.0;
            long measureKey = -1;
            long displayOrder = -1;
            daxLayer::GetField(rs, L"LabelItemKey", itemKey, -1L);
            daxLayer::GetField(rs, L"BaseFoodKey", foodKey, -1L);
            daxLayer::GetField(rs, L"BaseFoodType", foodType, -1L);
            daxLayer::GetField(rs, L"OverrideRecipeSettings", overrideRecipe, false);
            daxLayer::GetField(rs, L"HideServingSizeGramWeight", hideGramWeight, false);
            daxLayer::GetField(rs, L"Quantity", quantity, -1.0);
            daxLayer::GetField(rs, L"MeasureKey", measureKey, -1L);
            daxLayer::GetField(rs, L"DisplayOrder", displayOrder, -1L);
            // The keys and the amount must be set before LoadFromDB below, which is given the
            // item's own amount.
            item->SetItemKey(static_cast<int>(foodKey), kItemYieldKey, static_cast<int>(foodType));
            item->SetFoodlistItemKey(static_cast<int>(itemKey));
            item->SetOverrideRecipeSettings(overrideRecipe);
            item->SetHideServingSizeGramWeight(hideGramWeight);
            item->SetAmountQuantity(quantity);
            item->SetAmountMeasureKey(static_cast<int>(measureKey));
            item->SetDisplayOrder(static_cast<int>(displayOrder));

            std::string itemError;
            const int loaded = item->LoadFromDB(item->GetAmount(), connection, itemError, nullptr);
            // Appended whatever the result, so that remarks from a successful load are not lost.
            error += itemError;
            // The current item is dropped, while those added earlier stay, so the list is
            // incomplete when this code is returned.
            if (loaded == kCancelled) {
                rs->Close();
                return kCancelled;
            }
            if (loaded == 0 && item->Validate()) {
                // A food that cannot express the item's amount is let go: the
                // item stays and shows no data.
                if (!item->CanConvertAmount(item->GetAmount())) {
                    item->ReleaseFood();
                    error += "Warning: " + ItemName(*item) +
                             " cannot be weighed in its amount; it is kept without data. ";
                }
            } else {
                // The item is kept, without its food, so that it is shown as
                // missing and the next save does not delete its row.
                item->ReleaseFood();
                error += "Warning: " + ItemName(*item) + " could not be loaded; it is kept without data. ";
                // An item that loaded but did not validate arrives here with 0 and leaves the
                // result alone; only its warning tells of it.
                if (loaded != 0 && result == 0)
                    result = loaded;
            }
            // The reference is taken before the move empties the pointer, so the texts and the
            // scaling below can reach the item once it is in the list.
            CLabelItem& added = *item;
            if (!AddLabelItem(std::move(item))) {
                error += "Failed to add " + ItemName(added) + " to the label. ";
                rs->Close();
                return 1;
            }
            const int texts = added.LoadLanguage(connection, GetKey(), added.GetFoodlistItemKey(), error);
            if (texts != 0) {
                rs->Close();
                return texts;
            }
            added.ScaleToServing();
        }
        rs->Close();
        return result;
    } catch (...) {
        AppendFailure(error, "Unknown error.");
    }
    return 1;
}

int CLabel::RemoveLabelItems(_ConnectionPtr connection, std::string& error)
{
    try {
        // The texts go before the items they belong to. Only stored rows are deleted; the items in
        // memory stay, ready for SaveLabelItems to write.
        daxLayer::DeleteFromTable(connection, GetKey(), L"LabelItemLanguage", L"LabelKey");
        daxLayer::DeleteFromTable(connection, GetKey(), L"LabelItem", L"LabelKey");
        return 0;
    } catch (...) {
        AppendFailure(error, "Unknown error. ");
    }
    error += " CLabel::RemoveLabelItems ";
    error += TraceADOErrors(connection);
    return 1;
}

int CLabel::SaveLabelItems(_ConnectionPtr connection, std::string& error)
{
    try {
        const long labelKey = GetKey();
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, labelKey, L"LabelItem", L"LabelKey", ado::adLockOptimistic);
        for (int i = 0; i < GetLabelItemCount(); ++i) {
            CLabelItemInterface* item = GetLabelItem(i);
            const long itemKey = item->GetFoodlistItemKey();
            const long foodKey = item->GetKey();
            // Checked item by item, so rows for earlier items may already be written when this
            // fails; SaveToDB relies on its transaction to undo them.
            if (itemKey < 0 || foodKey < 0) {
                error += "Label base food item key is undefined. ";
                rs->Close();
                return 1;
            }
            if (item->GetItemDataType() <= 0) {
                error += "Label base food item's object type is undefined. ";
                rs->Close();
                return 1;
            }
            // An item standing for a food held elsewhere has no texts or
            // flags of its own: it is stored as an item that takes them from
            // its food's options, which shows the same.
            const bool stored = item->GetDataType() == CLabelItem::kDataType;
            const CMeasuredQuantity amount = item->GetAmount();
            rs->AddNew();
            daxLayer::SetField(rs, L"LabelItemKey", itemKey);
            daxLayer::SetField(rs, L"LabelKey", labelKey);
            daxLayer::SetField(rs, L"BaseFoodKey", foodKey);
            daxLayer::SetField(rs, L"BaseFoodType", static_cast<long>(item->GetItemDataType()));
            daxLayer::SetField(rs, L"OverrideRecipeSettings", stored && item->GetOverrideRecipeSettings());
            daxLayer::SetField(rs, L"HideServingSizeGramWeight",
                               stored && item->GetHideServingSizeGramWeight());
            daxLayer::SetField(rs, L"Quantity", amount.GetQuantity().GetValue());
            daxLayer::SetField(rs, L"MeasureKey", static_cast<long>(amount.GetMeasureKey()));
            daxLayer::SetField(rs, L"DisplayOrder", static_cast<long>(item->GetDisplayOrder()));
            // The item's row is written before its texts, which are stored under the same label
            // and item keys.
            rs->Update();
            if (stored) {
                const int texts = item->SaveLanguage(connection, labelKey, itemKey, error);
                if (texts != 0) {
                    rs->Close();
                    return texts;
                }
            }
        }
        rs->Close();
        return 0;
    } catch (...) {
        AppendFailure(error, "Unknown error.");
    }
    error += " CLabel::SaveLabelItems";
    return 1;
}
