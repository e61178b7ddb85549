/*
 * Keeps the owned, ordered elements of a supplement-facts label in memory and moves them to and
 * from the SupplementLabel and SupplementLabelItem rows. A load reads the top-level rows, fills
 * each blend from the rows that name it as parent, and adds to whatever the list already holds, so
 * a caller who wants only the stored elements clears first. A save deletes the item's stored rows
 * and writes the list anew, with list positions as the new orders. Lists exchange clones rather
 * than sharing elements, which lets an edited copy be merged back or a blend be rebuilt from a
 * recipe without two owners.
 */
#include "labelmodel/supplement/SupplementNutrientArray.h"

#include "foodmodel/Foodlist.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ScopedTransaction.h"
#include "foundation/types/RandomKey.h"
#include "labelmodel/options/LabelOptionStore.h"

#include <algorithm>

namespace {

// Works because each kind is one bit: with mask 262 (256 + 4 + 2), kind 4 gives 4 and is in, while
// kinds 1 and 16 give 0 and are out. An unset kind 0 is in no mask, and mask 0 contains no kind.
bool InMask(int typeFlag, int mask)
{
    return (typeFlag & mask) != 0;
}

// ---- rows ----

// One SupplementLabelItem row as stored; a missing value reads as -1 for keys,
// order, unit and kind, false for flags and empty for texts.
struct SItemRow
{
    long itemKey = -1;
    long parentKey = -1;
    // A missing kind reads as -1, which stays distinct from a stored 0: only 0 makes LoadFromDB
    // choose a kind from the nutrient key.
    short typeFlag = -1;
    short nutrientOrder = -1;
    short unit = -1;
    long nutrientKey = -1;
    long blendKey = -1;
    bool nameIsBold = false;
    bool showLinear = false;
    short indentLevel = 0;
    bool hideAmount = false;
    bool hidePercentDV = false;
    std::string blendNameOverride;
    std::string linearTextOverride;
    bool linearTextSpansAllColumns = false;
};

// The item rows of a supplement label under one parent (-1: the top level),
// by order and then key.
std::vector<SItemRow> ReadItemRows(const _ConnectionPtr& connection, long labelKey, long parentKey)
{
    // The top level is found by equality with -1, so top-level rows must store -1 as their parent
    // and not NULL, as WriteItemRow does. The row key as second sort field gives rows of equal
    // order a fixed sequence.
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
        connection,
        L"SELECT * FROM SupplementLabelItem WHERE SupplementLabelKey=? AND SupplementLabelItemParentKey=? "
        L"ORDER BY NutrientOrder, SupplementLabelItemKey",
        ado::adLockReadOnly,
        {ado::Variant::FromI4(static_cast<std::int32_t>(labelKey)),
         ado::Variant::FromI4(static_cast<std::int32_t>(parentKey))});
    std::vector<SItemRow> rows;
    while (!rs->GetEndOfFile()) {
        SItemRow row;
        daxLayer::GetField(rs, L"SupplementLabelItemKey", row.itemKey, -1L);
        daxLayer::GetField(rs, L"SupplementLabelItemParentKey", row.parentKey, -1L);
        daxLayer::GetField(rs, L"NutrientOrder", row.nutrientOrder, static_cast<short>(-1));
        daxLayer::GetField(rs, L"NutrientKey", row.nutrientKey, -1L);
        daxLayer::GetField(rs, L"IndentLevel", row.indentLevel, static_cast<short>(0));
        daxLayer::GetField(rs, L"UnitOfMeasureOverride", row.unit, static_cast<short>(-1));
        daxLayer::GetField(rs, L"ShowLinearProprietaryBlend", row.showLinear, false);
        daxLayer::GetField(rs, L"NutrientNameIsBold", row.nameIsBold, false);
        daxLayer::GetField(rs, L"BlendKey", row.blendKey, -1L);
        daxLayer::GetField(rs, L"SupplementTypeFlag", row.typeFlag, static_cast<short>(-1));
        daxLayer::GetField(rs, L"BlendNameOverride", row.blendNameOverride, std::string());
        daxLayer::GetField(rs, L"LinearTextOverride", row.linearTextOverride, std::string());
        daxLayer::GetField(rs, L"LinearTextSpansAllColumns", row.linearTextSpansAllColumns, false);
        daxLayer::GetField(rs, L"HideAmount", row.hideAmount, false);
        daxLayer::GetField(rs, L"HidePercentDV", row.hidePercentDV, false);
        rows.push_back(std::move(row));
        rs->MoveNext();
    }
    rs->Close();
    return rows;
}

// The item's SupplementLabel keys, first the one that counts.
std::vector<long> SupplementLabelKeys(const _ConnectionPtr& connection, long itemKey)
{
    // The sort matters beyond looks: LoadFromDB reads the first key's rows and SaveToDB keeps that
    // same one, so both must see the same row in front.
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
        connection,
        L"SELECT SupplementLabelKey FROM SupplementLabel WHERE PrimaryKey=? ORDER BY SupplementLabelKey",
        ado::adLockReadOnly, {ado::Variant::FromI4(static_cast<std::int32_t>(itemKey))});
    std::vector<long> keys;
    while (!rs->GetEndOfFile()) {
        long key = -1;
        daxLayer::GetField(rs, L"SupplementLabelKey", key, -1L);
        keys.push_back(key);
        rs->MoveNext();
    }
    rs->Close();
    return keys;
}

// The item rows of a supplement label and their description links.
void DeleteItemRows(const _ConnectionPtr& connection, long labelKey)
{
    // The links go first because the subquery finds them through the item rows. With the item rows
    // already deleted it would select nothing and the links would stay behind.
    const ado::Variant key = ado::Variant::FromI4(static_cast<std::int32_t>(labelKey));
    daxLayer::ExecuteSQLnoResults(
        connection,
        L"DELETE FROM SupplementLabelItemDescriptionBridge WHERE SupplementLabelItemKey "
        L"IN (SELECT SupplementLabelItemKey FROM SupplementLabelItem WHERE "
        L"SupplementLabelKey=?)",
        {key});
    daxLayer::DeleteFromTable(connection, labelKey, L"SupplementLabelItem", L"SupplementLabelKey");
}

// Ends with a space because further text is appended to it, in SaveToDB directly.
std::string ExtraRowsNote(long itemKey, std::size_t count)
{
    return "Item " + std::to_string(itemKey) + " had " + std::to_string(count) +
           " supplement label rows; only the first is used. ";
}

// Writes the fields of one SupplementLabelItem row: the common ones, then
// those of the element's kind.
void WriteItemRow(const _RecordsetPtr& rs, long labelKey, long parentKey, int order,
                  const CSupplementElement& element)
{
    // Expects the recordset to stand on a row just added; the caller stores it with Update. Fields
    // that the element's kind does not use are not set here.
    daxLayer::SetField(rs, L"SupplementLabelKey", labelKey);
    daxLayer::SetField(rs, L"SupplementLabelItemKey", static_cast<long>(element.GetSupplementLabelItemKey()));
    daxLayer::SetField(rs, L"SupplementLabelItemParentKey", parentKey);
    daxLayer::SetField(rs, L"SupplementTypeFlag", static_cast<short>(element.GetSupplementTypeFlag()));
    // The order written is the caller's position, not the element's own nutrient order, which is
    // neither read nor changed here.
    daxLayer::SetField(rs, L"NutrientOrder", static_cast<short>(order));
    daxLayer::SetField(rs, L"UnitOfMeasureOverride", static_cast<short>(element.GetUnitOfMeasureOverride()));
    const CSupplementItemKey& key = element.GetItemKey();
    switch (element.GetSupplementTypeFlag()) {
    case kSupplementStandard:
    case kSupplementOther:
    case kSupplementLegacyOther:
        daxLayer::SetField(rs, L"NutrientKey", static_cast<long>(key.GetNutrientKey()));
        daxLayer::SetField(rs, L"BlendKey", -1L);
        // The three nutrient kinds share this branch, so the casts decide which extra fields are
        // written. An element that is not a CSupplementNutrientOther gets only the common fields
        // and the two keys.
        if (const auto* other = dynamic_cast<const CSupplementNutrientOther*>(&element)) {
            daxLayer::SetField(rs, L"NutrientNameIsBold", other->GetNutrientNameIsBold());
            daxLayer::SetField(rs, L"ShowLinearProprietaryBlend", false);
        }
        if (const auto* legacy = dynamic_cast<const CSupplementLegacyNutrientOther*>(&element)) {
            daxLayer::SetField(rs, L"IndentLevel", static_cast<short>(legacy->GetIndentLevel()));
            daxLayer::SetField(rs, L"HideAmount", legacy->GetHideAmount());
            daxLayer::SetField(rs, L"HidePercentDV", legacy->GetHidePercentDV());
        }
        break;
    case kSupplementBlend: {
        const auto& blend = static_cast<const CSupplementBlend&>(element);
        // Both key columns receive the sub-recipe's key. LoadFromDB takes the blend's key from
        // BlendKey, so that column must be right even though the element itself holds the value as
        // its nutrient key.
        daxLayer::SetField(rs, L"BlendKey", static_cast<long>(blend.GetBlendFoodKey()));
        daxLayer::SetField(rs, L"NutrientKey", static_cast<long>(blend.GetBlendFoodKey()));
        daxLayer::SetField(rs, L"ShowLinearProprietaryBlend", blend.GetShowLinearProprietaryBlend());
        daxLayer::SetField(rs, L"NutrientNameIsBold", blend.GetNutrientNameIsBold());
        daxLayer::SetField(rs, L"BlendNameOverride", blend.GetBlendNameOverride());
        daxLayer::SetField(rs, L"LinearTextOverride", blend.GetLinearTextOverride());
        daxLayer::SetField(rs, L"LinearTextSpansAllColumns", blend.GetLinearTextSpansAllColumns());
        break;
    }
    case kSupplementBlendItem: {
        const auto& item = static_cast<const CSupplementBlendItem&>(element);
        // The pair is the sub-recipe item's key and that item's food key. The sub-recipe the item
        // belongs to is not in this row; it is known only through the parent row, and LoadFromDB
        // hands it down from the blend.
        daxLayer::SetField(rs, L"NutrientKey", static_cast<long>(key.GetNutrientKey()));
        daxLayer::SetField(rs, L"BlendKey", static_cast<long>(key.GetBlendKey()));
        daxLayer::SetField(rs, L"BlendNameOverride", item.GetBlendNameOverride());
        break;
    }
    default:
        break;
    }
}

} // namespace

// ---- the list ----

CSupplementElementArray::~CSupplementElementArray() = default;

void CSupplementElementArray::Clear()
{
    m_elements.clear();
}

void CSupplementElementArray::Add(std::unique_ptr<CSupplementElement> element)
{
    if (element)
        m_elements.push_back(std::move(element));
}

// The list stays the owner of what it returns. Inserting other elements leaves the pointer usable,
// since only the owning pointers move, but removing the element, Clear or Merge deletes the object
// behind it.
CSupplementElement* CSupplementElementArray::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_elements[static_cast<std::size_t>(index)].get();
}

void CSupplementElementArray::InsertAt(int index, std::unique_ptr<CSupplementElement> element)
{
    if (!element)
        return;
    // A negative index goes to the front and a too large one to the end: in a list of four, -3
    // becomes 0 and 9 becomes 4.
    const int at = std::clamp(index, 0, GetCount());
    m_elements.insert(m_elements.begin() + at, std::move(element));
}

void CSupplementElementArray::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_elements.erase(m_elements.begin() + index);
}

// The search stops at the first element the new one comes before. With orders 1, 3, 3, 5 a new 3
// stops at the 5 and lands behind both others. This yields a sorted list only if the list was
// sorted already: in 5, 1 a new 3 goes before the 5.
void CSupplementElementArray::InsertSorted(std::unique_ptr<CSupplementElement> element)
{
    if (!element)
        return;
    const auto after = std::find_if(m_elements.begin(), m_elements.end(), [&element](const auto& existing) {
        return element->IsOrderedBefore(*existing);
    });
    m_elements.insert(after, std::move(element));
}

void CSupplementElementArray::AppendClones(const CSupplementElementArray& source)
{
    // The source must be another list, because appending can reallocate the vector this loop
    // walks.
    for (const auto& element : source.m_elements)
        Add(element->Clone());
}

void CSupplementElementArray::InsertSortedClones(const CSupplementElementArray& source)
{
    // Each clone is placed in the list as grown so far, so source elements of equal order keep
    // their sequence and follow the equal ones already here. As with AppendClones, the source must
    // be another list.
    for (const auto& element : source.m_elements)
        InsertSorted(element->Clone());
}

void CSupplementElementArray::CopyFrom(const CSupplementElementArray& source)
{
    // Without this test Clear would empty the source before it is read.
    if (&source == this)
        return;
    Clear();
    AppendClones(source);
}

std::unique_ptr<CSupplementElementArray> CSupplementElementArray::Clone() const
{
    // The result is a plain element array even when called on a CSupplementNutrientArray, so the
    // copy has no load or save.
    auto copy = std::make_unique<CSupplementElementArray>();
    copy->CopyFrom(*this);
    return copy;
}

void CSupplementElementArray::CopyElements(CSupplementElementArray& destination, int mask) const
{
    for (const auto& element : m_elements) {
        // Mask 0 needs its own test because InMask is false for it. RemoveByMask has no such
        // exception, and mask 0 removes nothing there. The destination must not be this list,
        // which is being walked.
        if (mask == 0 || InMask(element->GetSupplementTypeFlag(), mask))
            destination.Add(element->Clone());
    }
}

void CSupplementElementArray::RemoveByMask(int mask)
{
    // Tests the list's own elements only. Bit 16 does not reach the ingredients inside a blend,
    // and the elements that remain keep their sequence.
    std::erase_if(m_elements,
                  [mask](const auto& element) { return InMask(element->GetSupplementTypeFlag(), mask); });
}

void CSupplementElementArray::Merge(CSupplementElementArray& source, int mask)
{
    // The steps below remove elements from both lists as they go, which would mix the two roles if
    // they were one list.
    if (&source == this)
        return;
    RemoveByMask(mask);
    // When this list has nothing outside the mask, the source is copied whole and in its own
    // sequence. The mask then does not filter the source, and the source keeps its standard
    // nutrients.
    if (m_elements.empty()) {
        AppendClones(source);
        return;
    }
    // The standard nutrients lead the result, and this decides whose they are. With mask 1 they
    // are cloned from the source and removed from it, so that the later pass over the source does
    // not add them twice. Without bit 1, as in mask 262, they are this list's own and are set
    // aside in the same way.
    const bool standardFromSource = InMask(kSupplementStandard, mask);
    CSupplementElementArray standards;
    if (standardFromSource) {
        source.CopyElements(standards, kSupplementStandard);
        source.RemoveByMask(kSupplementStandard);
    } else {
        CopyElements(standards, kSupplementStandard);
        RemoveByMask(kSupplementStandard);
    }
    CSupplementElementArray merged;
    merged.AppendClones(standards);
    // Example with mask 1: source standards of orders 1 and 2, and an ingredient of order 5 kept
    // here, give 1, 2, 5. Whatever else the source holds is then inserted by order too.
    merged.InsertSortedClones(*this);
    // Without bit 1 the source goes to the end whole and unsorted. Own standards of orders 0 and 7
    // and source elements of orders 0 and 1 become 0, 7, 0, 1, so the edited sequence survives
    // whatever its order numbers are.
    if (standardFromSource)
        merged.InsertSortedClones(source);
    else
        merged.AppendClones(source);
    // Every element here is now a clone, so pointers obtained from this list before the merge no
    // longer refer to living objects.
    m_elements = std::move(merged.m_elements);
}

CSupplementElement* CSupplementElementArray::FindElement(int typeFlag, std::int32_t key, int& index) const
{
    index = -1;
    for (int i = 0; i < GetCount(); ++i) {
        CSupplementElement* element = m_elements[static_cast<std::size_t>(i)].get();
        // The asked kind is not compared for nutrients. A search for a blend with key 7 returns a
        // nutrient with key 7 if that one comes first, so a caller that needs a blend must check
        // the result or search by class, as SyncBlendsWithRecipe does.
        if (element->GetItemKey().IsNutrient()) {
            if (element->GetItemKey().GetNutrientKey() == key) {
                index = i;
                return element;
            }
            continue;
        }
        auto* blend = dynamic_cast<CSupplementBlend*>(element);
        if (blend == nullptr)
            continue;
        if (typeFlag == kSupplementBlend && blend->GetBlendFoodKey() == key) {
            index = i;
            return blend;
        }
        if (typeFlag == kSupplementBlendItem) {
            if (CSupplementBlendItem* item = blend->FindBlendItem(key)) {
                // The pointer and the index refer to different objects: the item is inside the
                // blend at that index, and RemoveAt with it would delete the whole blend.
                index = i;
                return item;
            }
        }
    }
    return nullptr;
}

// Elements without a row key carry -1, so a search for -1 returns the first of those instead of
// null.
CSupplementElement* CSupplementElementArray::FindByItemKey(std::int32_t supplementLabelItemKey) const
{
    for (const auto& element : m_elements) {
        if (element->GetSupplementLabelItemKey() == supplementLabelItemKey)
            return element.get();
        if (const auto* blend = dynamic_cast<const CSupplementBlend*>(element.get())) {
            for (int i = 0; i < blend->GetItemCount(); ++i) {
                if (blend->GetItemAt(i)->GetSupplementLabelItemKey() == supplementLabelItemKey)
                    return blend->GetItemAt(i);
            }
        }
    }
    return nullptr;
}

bool CSupplementElementArray::IsValid() const
{
    // An empty list counts as valid.
    return std::all_of(m_elements.begin(), m_elements.end(),
                       [](const auto& element) { return element->IsValid(); });
}

void CSupplementElementArray::AssignNewKeys()
{
    // SaveToDB gives keys only to elements at -1, so it writes the keys set here unchanged.
    // Existing keys are overwritten without a test.
    ulvo::CRandomKey keys;
    for (const auto& element : m_elements) {
        element->SetSupplementLabelItemKey(keys.NextKey());
        if (auto* blend = dynamic_cast<CSupplementBlend*>(element.get())) {
            for (int i = 0; i < blend->GetItemCount(); ++i)
                blend->GetItemAt(i)->SetSupplementLabelItemKey(keys.NextKey());
        }
    }
}

void CSupplementElementArray::SyncBlendsWithRecipe(const CFoodlist& recipe)
{
    // The loop walks clones because it removes and inserts in this list. The clones also keep the
    // old ingredients at hand while the new blend is put together.
    CSupplementElementArray blends;
    CopyElements(blends, kSupplementBlend);
    for (const auto& element : blends.m_elements) {
        const auto& blend = static_cast<const CSupplementBlend&>(*element);
        const std::int32_t blendKey = blend.GetBlendFoodKey();
        int position = 0;
        CFoodlistItem* recipeItem = recipe.FindFoodlistItemByFoodKey(blendKey, position, false);
        // The blend's place in this list (a nutrient of the same key is not it).
        int index = -1;
        // The place is searched afresh for each blend since earlier rounds may have removed some:
        // with blends at 2 and 5, dropping the first moves the second to 4.
        for (int i = 0; i < GetCount() && index < 0; ++i) {
            const auto* candidate = dynamic_cast<const CSupplementBlend*>(GetAt(i));
            if (candidate != nullptr && candidate->GetBlendFoodKey() == blendKey)
                index = i;
        }
        if (index < 0)
            continue;
        if (recipeItem == nullptr) {
            RemoveAt(index);
            continue;
        }
        const CFoodlist* subRecipe = recipeItem->GetFoodlist();
        // This also covers a recipe item that has no food list at all; its blend is kept
        // untouched.
        if (subRecipe == nullptr || subRecipe->GetFoodlistItemCount() == 0)
            continue;

        // The rebuilt blend starts as a clone so that it keeps the blend's own settings, and only
        // its ingredients are cleared and collected again.
        std::unique_ptr<CSupplementElement> rebuiltElement = GetAt(index)->Clone();
        auto& rebuilt = static_cast<CSupplementBlend&>(*rebuiltElement);
        rebuilt.ClearItems();
        // Example: the blend lists recipe items 11, 12 and 13, and the sub-recipe now has 13, 11
        // and 14. The result is 13 and 11 with their settings, then a new 14; 12 is gone because
        // nothing asks for it.
        for (int i = 0; i < subRecipe->GetFoodlistItemCount(); ++i) {
            const CFoodlistItem* subItem = subRecipe->GetFoodlistItem(i);
            if (subItem == nullptr || subItem->GetFood() == nullptr)
                continue;
            const std::int32_t itemKey = subItem->GetFoodlistItemKey();
            const std::int32_t foodKey = subItem->GetFood()->GetKey();
            if (const CSupplementBlendItem* kept = blend.FindBlendItem(itemKey)) {
                std::unique_ptr<CSupplementBlendItem> copy = kept->CloneItem();
                // The match is by recipe item key, so the food is taken over again in case that
                // item now holds a different one. The next call sets another key, that of the
                // blend around the ingredient.
                copy->SetItemBlendKey(foodKey);
                copy->SetBlendKey(blendKey);
                rebuilt.AddBlendItem(std::move(copy));
            } else if (CSupplementBlendItem* unlinked = blend.FindBlendItemByBlendKey(foodKey)) {
                // An ingredient stored before it knew its recipe item: it is
                // that item from now on (also in the list being walked, so a
                // second item of the same food does not take it again).
                unlinked->SetNutrientKey(itemKey);
                // Cloned after the key is set, so the ingredient in this list carries the link and
                // the next run finds it by recipe item key.
                rebuilt.AddBlendItem(unlinked->CloneItem());
            } else {
                // Recipe item key first, food key second: the same pair LoadFromDB builds from the
                // NutrientKey and BlendKey columns.
                auto added = std::make_unique<CSupplementBlendItem>(itemKey, foodKey);
                added->SetBlendKey(blendKey);
                rebuilt.AddBlendItem(std::move(added));
            }
        }
        // Removing and inserting at one index keeps the blend's display position; if it was last,
        // the index equals the count and the insert appends.
        RemoveAt(index);
        InsertAt(index, std::move(rebuiltElement));
    }
}

// ---- rows ----

int CSupplementNutrientArray::LoadFromDB(_ConnectionPtr connection, long itemKey,
                                         const CLabelOptionStore& options, std::string& error)
{
    static constexpr const char* kTag = "CSupplementNutrientArray::LoadFromDB;";
    // The separator is added on success too, so callers must judge the outcome by the return value
    // and not by whether the text is empty.
    error += " ";
    if (itemKey < 0) {
        error += "The item has no key. ";
        error += kTag;
        return 1;
    }
    return CPersist::detail::Framed(connection, error, kTag, [&] {
        const std::vector<long> labels = SupplementLabelKeys(connection, itemKey);
        if (labels.empty())
            return 0;
        if (labels.size() > 1)
            error += ExtraRowsNote(itemKey, labels.size());
        const long labelKey = labels.front();
        // ReadItemRows returns all rows with its recordset closed, so the queries for ingredients
        // and descriptions do not run inside an open read of the same table.
        for (const SItemRow& row : ReadItemRows(connection, labelKey, -1)) {
            int typeFlag = row.typeFlag;
            if (typeFlag == kSupplementNone)
                typeFlag = options.HasNutrientRow(static_cast<int>(row.nutrientKey)) ? kSupplementStandard
                                                                                     : kSupplementLegacyOther;
            std::unique_ptr<CSupplementElement> element =
                CreateSupplementElement(typeFlag, -1, static_cast<std::int32_t>(row.nutrientKey));
            // A row without an element is skipped without an error, and since SaveToDB rewrites
            // everything, saving this list afterwards deletes the row.
            if (!element)
                continue;
            element->SetSupplementLabelItemKey(static_cast<std::int32_t>(row.itemKey));
            element->SetNutrientKey(static_cast<std::int32_t>(row.nutrientKey));
            element->SetNutrientOrder(row.nutrientOrder);
            std::string descriptionError;
            if (auto* blend = dynamic_cast<CSupplementBlend*>(element.get())) {
                // Replaces the value set above from NutrientKey. It must happen before the
                // ingredients are read, because each of them gets its blend key from here.
                blend->SetNutrientKey(static_cast<std::int32_t>(row.blendKey));
                // A missing unit (-1) or 0 becomes 8 for a blend, while the nutrient kinds look
                // theirs up by nutrient key.
                blend->SetUnitOfMeasureOverride(row.unit < 1 ? 8 : row.unit);
                blend->SetShowLinearProprietaryBlend(row.showLinear);
                blend->SetNutrientNameIsBold(row.nameIsBold);
                blend->SetBlendNameOverride(row.blendNameOverride);
                blend->SetLinearTextOverride(row.linearTextOverride);
                blend->SetLinearTextSpansAllColumns(row.linearTextSpansAllColumns);
                for (const SItemRow& itemRow : ReadItemRows(connection, labelKey, row.itemKey)) {
                    auto item =
                        std::make_unique<CSupplementBlendItem>(static_cast<std::int32_t>(itemRow.nutrientKey),
                                                               static_cast<std::int32_t>(itemRow.blendKey));
                    item->SetSupplementLabelItemKey(static_cast<std::int32_t>(itemRow.itemKey));
                    item->SetNutrientOrder(itemRow.nutrientOrder);
                    item->SetBlendNameOverride(itemRow.blendNameOverride);
                    // The constructor took the ingredient's food key; this is the key of the blend
                    // around it, which its row does not hold.
                    item->SetBlendKey(blend->GetBlendFoodKey());
                    if (!item->IsValid())
                        continue;
                    if (item->LoadItemDescriptionsFromDB(connection, descriptionError) != 0) {
                        error += descriptionError;
                        error += kTag;
                        return 1;
                    }
                    blend->InsertBlendItemSorted(std::move(item));
                }
            } else if (auto* other = dynamic_cast<CSupplementNutrientOther*>(element.get())) {
                const std::int32_t unit =
                    row.unit < 1
                        ? GetNutrientUnitMeasureKey(static_cast<std::int32_t>(row.nutrientKey), false)
                        : row.unit;
                other->SetUnitOfMeasureOverride(unit);
                other->SetNutrientNameIsBold(row.nameIsBold);
                if (auto* legacy = dynamic_cast<CSupplementLegacyNutrientOther*>(other)) {
                    legacy->SetIndentLevel(row.indentLevel);
                    legacy->SetHideAmount(row.hideAmount);
                    legacy->SetHidePercentDV(row.hidePercentDV);
                }
            }
            // Checked only now that keys, settings and ingredients are in place. An invalid row is
            // passed over like one of an unknown kind.
            if (!element->IsValid())
                continue;
            // A failure ends the load, but the elements of earlier rows are already in the list
            // and stay there, so after a 1 the list may be partly filled.
            if (element->LoadItemDescriptionsFromDB(connection, descriptionError) != 0) {
                error += descriptionError;
                error += kTag;
                return 1;
            }
            InsertSorted(std::move(element));
        }
        return 0;
    });
}

int CSupplementNutrientArray::SaveToDB(_ConnectionPtr connection, long itemKey, std::string& error)
{
    static constexpr const char* kTag = "CSupplementNutrientArray::SaveToDB; ";
    error += " ";
    // Keys handed out by a save that fails are taken back, so that the
    // elements do not claim rows that were never written.
    std::vector<CSupplementElement*> keyed;
    auto giveKey = [&](CSupplementElement& element) {
        // A key already present is kept, so an element's row returns under the same key after the
        // delete and insert.
        if (element.GetSupplementLabelItemKey() != -1)
            return;
        element.SetSupplementLabelItemKey(static_cast<std::int32_t>(
            CPersist::GetNewPrimaryKey(connection, L"SupplementLabelItem", L"SupplementLabelItemKey")));
        keyed.push_back(&element);
    };
    // Held back until the save has succeeded, because it says rows were removed, which would be
    // untrue after a failed save.
    std::string note;
    const int result = CPersist::detail::Framed(connection, error, kTag, [&] {
        // The early returns below leave without Commit, and that is what keeps the stored rows as
        // they were.
        CPersist::detail::ScopedTransaction transaction(connection);
        const std::vector<long> labels = SupplementLabelKeys(connection, itemKey);
        long labelKey = -1;
        if (labels.empty()) {
            labelKey = CPersist::GetNewPrimaryKey(connection, L"SupplementLabel", L"SupplementLabelKey");
            // Opened on the new key just to add the row that ties the label to the item.
            _RecordsetPtr rs = daxLayer::SelectFromTable(connection, labelKey, L"SupplementLabel",
                                                         L"SupplementLabelKey", ado::adLockOptimistic);
            rs->AddNew();
            daxLayer::SetField(rs, L"SupplementLabelKey", labelKey);
            daxLayer::SetField(rs, L"PrimaryKey", itemKey);
            rs->Update();
            rs->Close();
        } else {
            labelKey = labels.front();
            // Several rows are a corruption: the first stays, the others go
            // with their items.
            for (std::size_t i = 1; i < labels.size(); ++i) {
                DeleteItemRows(connection, labels[i]);
                daxLayer::DeleteFromTable(connection, labels[i], L"SupplementLabel", L"SupplementLabelKey");
            }
            if (labels.size() > 1)
                note = ExtraRowsNote(itemKey, labels.size()) + "The others were removed. ";
            // The old rows must be gone before the loop below, since elements that keep their keys
            // are inserted again under them.
            DeleteItemRows(connection, labelKey);
        }

        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, labelKey, L"SupplementLabelItem",
                                                     L"SupplementLabelKey", ado::adLockOptimistic);
        std::string descriptionError;
        // The key comes first because the row, a blend's ingredients and the description links all
        // refer to it. The row is stored before its links are written.
        auto writeRow = [&](CSupplementElement& element, long parentKey, int order) {
            giveKey(element);
            rs->AddNew();
            WriteItemRow(rs, labelKey, parentKey, order, element);
            rs->Update();
            return element.SaveItemDescriptionsToDB(connection, descriptionError);
        };
        // Positions replace the orders: elements with orders 4, 4 and 9 are stored as 0, 1 and 2,
        // so a later load gives the same sequence. The elements in memory keep their old order
        // values.
        for (int i = 0; i < GetCount(); ++i) {
            CSupplementElement& element = *GetAt(i);
            if (writeRow(element, -1, i) != 0) {
                error += descriptionError;
                error += kTag;
                return 1;
            }
            if (auto* blend = dynamic_cast<CSupplementBlend*>(&element)) {
                // Ingredients count from 0 within each blend. The parent key is certain to be set,
                // as the blend's own row was written just before.
                for (int k = 0; k < blend->GetItemCount(); ++k) {
                    if (writeRow(*blend->GetItemAt(k), blend->GetSupplementLabelItemKey(), k) != 0) {
                        error += descriptionError;
                        error += kTag;
                        return 1;
                    }
                }
            }
        }
        rs->Close();
        transaction.Commit();
        return 0;
    });
    // Resets just the elements keyed in this call; those that came with a key keep it. The
    // pointers still hold because a save does not add or remove list elements.
    if (result != 0) {
        for (CSupplementElement* element : keyed)
            element->SetSupplementLabelItemKey(-1);
        return result;
    }
    error += note;
    return 0;
}
