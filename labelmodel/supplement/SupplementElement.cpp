/*
 * Implements the listed items of a supplement-facts panel, from the shared element base through
 * its kinds to the factory that picks a class from a type flag. The base holds the item key,
 * order, unit and one description per language; each kind's CopyFrom runs its parent's copy first
 * and then adds its own fields, and the Clone methods build on that. A blend owns its ingredients
 * outright, so copying one clones them. The kind is held twice, as the class and as the flag in
 * the item key, and IsValid requires the two to agree. Only the description links are read and
 * written here, as bridge rows found by the label item key, which must be set before either
 * database call.
 */
#include "labelmodel/supplement/SupplementElement.h"

#include "foodmodel/Foodlist.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "labelmodel/supplement/SupplementDescription.h"
#include "refdata/lookups/NutrientMap.h"

#include <algorithm>

namespace {

// Has to be one of the values IsSupplementUnit accepts, since both the getter and the setter fall
// back to it.
constexpr std::int32_t kDefaultUnitMeasure = 8;

bool IsSupplementUnit(std::int32_t measureKey)
{
    return measureKey == 8 || measureKey == 16 || measureKey == 17;
}

} // namespace

// Accepts the same five flags as CreateSupplementElement; a new kind has to be added in both
// places.
bool IsSupplementTypeFlag(int typeFlag)
{
    switch (typeFlag) {
    case kSupplementStandard:
    case kSupplementOther:
    case kSupplementBlend:
    case kSupplementBlendItem:
    case kSupplementLegacyOther:
        return true;
    default:
        return false;
    }
}

// Judges by the flag stored in the key, not by the class of the element that holds it.
bool CSupplementItemKey::IsNutrient() const
{
    return m_typeFlag == kSupplementStandard || m_typeFlag == kSupplementOther ||
           m_typeFlag == kSupplementLegacyOther;
}

bool CSupplementItemKey::IsBlend() const
{
    return m_typeFlag == kSupplementBlend || m_typeFlag == kSupplementBlendItem;
}

// ---- the base ----

std::int32_t CSupplementElement::GetUnitOfMeasureOverride() const
{
    // The check is repeated on reading because the field starts at 0 without passing through the
    // setter: an element whose unit was never set answers 8.
    return IsSupplementUnit(m_unitOfMeasureOverride) ? m_unitOfMeasureOverride : kDefaultUnitMeasure;
}

void CSupplementElement::SetUnitOfMeasureOverride(std::int32_t measureKey)
{
    m_unitOfMeasureOverride = IsSupplementUnit(measureKey) ? measureKey : kDefaultUnitMeasure;
}

// Must not be called with the element itself: the list is cleared before the source is read, so
// its descriptions would be lost. Each CopyFrom checks for that first. The item key is taken
// whole, type flag included, so copying from another kind leaves a flag that no longer matches the
// class, and IsValid then fails. The label item key is copied too, so a copy refers to the same
// bridge rows as its source until it is given another key.
void CSupplementElement::CopyBaseFrom(const CSupplementElement& other)
{
    m_supplementLabelItemKey = other.m_supplementLabelItemKey;
    m_itemKey = other.m_itemKey;
    m_nutrientOrder = other.m_nutrientOrder;
    m_unitOfMeasureOverride = other.m_unitOfMeasureOverride;
    m_descriptions.clear();
    for (const CSupplementLanguageDescription& description : other.m_descriptions)
        SetDescription(description);
}

void CSupplementElement::CopyFrom(const CSupplementElement& other)
{
    if (&other != this)
        CopyBaseFrom(other);
}

// Keeps at most one description per language by removing the old one before appending. A replaced
// description therefore moves to the end, and positions used with GetDescriptionAt may shift.
void CSupplementElement::SetDescription(const CSupplementLanguageDescription& description)
{
    const int language = description.GetLanguage();
    const auto existing = std::find_if(
        m_descriptions.begin(), m_descriptions.end(),
        [language](const CSupplementLanguageDescription& d) { return d.GetLanguage() == language; });
    if (existing != m_descriptions.end())
        m_descriptions.erase(existing);
    if (description.GetDescriptionKey() != -1)
        m_descriptions.push_back(description);
}

// When the language is absent, the caller's object is left as it was.
bool CSupplementElement::GetDescription(int language, CSupplementLanguageDescription& description) const
{
    for (const CSupplementLanguageDescription& d : m_descriptions) {
        if (d.GetLanguage() == language) {
            description = d;
            return true;
        }
    }
    return false;
}

std::string CSupplementElement::GetDescriptionText() const
{
    CSupplementLanguageDescription english;
    return GetDescription(1, english) ? english.GetText() : std::string();
}

bool CSupplementElement::IsDisplayed(bool /*restrict*/) const
{
    return true;
}

// An element without descriptions passes. A CSupplementNutrientOther built with the flag 256 does
// not, because its class answers 2.
bool CSupplementElement::IsValid() const
{
    if (m_itemKey.GetSupplementTypeFlag() == kSupplementNone ||
        GetSupplementTypeFlag() != m_itemKey.GetSupplementTypeFlag())
        return false;
    return std::all_of(m_descriptions.begin(), m_descriptions.end(),
                       [](const CSupplementLanguageDescription& d) { return d.IsValid(); });
}

// Merges the stored links into the descriptions already held; languages without a link keep what
// they had. If two linked texts share a language, the row with the higher TableKey wins, because
// SetDescription replaces the earlier one. On failure, descriptions set so far remain.
int CSupplementElement::LoadItemDescriptionsFromDB(_ConnectionPtr connection, std::string& error)
{
    error.clear();
    try {
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(connection,
                                      L"SELECT SupplementLabelDescriptionKey FROM "
                                      L"SupplementLabelItemDescriptionBridge WHERE SupplementLabelItemKey=? "
                                      L"ORDER BY TableKey",
                                      ado::adLockReadOnly, {ado::Variant::FromI4(m_supplementLabelItemKey)});
        // The keys are collected and the recordset closed first, so that it is not still open
        // while the descriptions are loaded over the same connection.
        std::vector<long> keys;
        while (!rs->GetEndOfFile()) {
            long key = -1;
            daxLayer::GetField(rs, L"SupplementLabelDescriptionKey", key, -1L);
            keys.push_back(key);
            rs->MoveNext();
        }
        rs->Close();
        for (long key : keys) {
            CSupplementDescription description;
            // A link to a row that is gone leaves the language without text,
            // so that the element stays valid and the next save drops it.
            if (description.LoadFromDB(connection, static_cast<std::int32_t>(key)))
                SetDescription(CSupplementLanguageDescription(
                    description.GetLanguage(), description.GetDescriptionKey(), description.GetText()));
        }
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += "CSupplementElement::LoadItemDescriptionsFromDB";
    return 1;
}

// Deletes the element's bridge rows and adds the current ones anew, so removed descriptions need
// no tracking. It starts no transaction itself; undoing the delete after a later failure is up to
// the caller.
int CSupplementElement::SaveItemDescriptionsToDB(_ConnectionPtr connection, std::string& error)
{
    error.clear();
    try {
        daxLayer::DeleteFromTable(connection, m_supplementLabelItemKey,
                                  L"SupplementLabelItemDescriptionBridge", L"SupplementLabelItemKey");
        // Selected after the delete with the same key, so this recordset serves only to add rows.
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, m_supplementLabelItemKey,
                                                     L"SupplementLabelItemDescriptionBridge",
                                                     L"SupplementLabelItemKey", ado::adLockOptimistic);
        // Rows are written in language order, whatever the order in the list: descriptions held as
        // 3, 1 are stored as 1, 3.
        for (int language = 1; language <= 3; ++language) {
            CSupplementLanguageDescription description;
            if (!GetDescription(language, description))
                continue;
            rs->AddNew();
            daxLayer::SetField(rs, L"SupplementLabelItemKey", static_cast<long>(m_supplementLabelItemKey));
            daxLayer::SetField(rs, L"SupplementLabelDescriptionKey",
                               static_cast<long>(description.GetDescriptionKey()));
            rs->Update();
        }
        rs->Close();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += TraceADOErrors(connection);
    error += "CSupplementElement::SaveItemDescriptionsToDB ";
    return 1;
}

// ---- the kinds ----

std::unique_ptr<CSupplementElement> CSupplementNutrientStandard::Clone() const
{
    auto copy = std::make_unique<CSupplementNutrientStandard>(GetItemKey().GetNutrientKey());
    copy->CopyFrom(*this);
    return copy;
}

// The cast also succeeds for the derived kinds, so a legacy ingredient or a blend passes on its
// bold flag as well.
void CSupplementNutrientOther::CopyFrom(const CSupplementElement& other)
{
    if (&other == this)
        return;
    CopyBaseFrom(other);
    if (const auto* same = dynamic_cast<const CSupplementNutrientOther*>(&other))
        m_nutrientNameIsBold = same->m_nutrientNameIsBold;
}

std::unique_ptr<CSupplementElement> CSupplementNutrientOther::Clone() const
{
    auto copy = std::make_unique<CSupplementNutrientOther>(GetItemKey().GetSupplementTypeFlag(),
                                                           GetItemKey().GetNutrientKey());
    copy->CopyFrom(*this);
    return copy;
}

// From a source that is not a legacy ingredient, the indent and the two hide flags keep their
// present values.
void CSupplementLegacyNutrientOther::CopyFrom(const CSupplementElement& other)
{
    if (&other == this)
        return;
    CSupplementNutrientOther::CopyFrom(other);
    if (const auto* same = dynamic_cast<const CSupplementLegacyNutrientOther*>(&other)) {
        m_indentLevel = same->m_indentLevel;
        m_hideAmount = same->m_hideAmount;
        m_hidePercentDV = same->m_hidePercentDV;
    }
}

std::unique_ptr<CSupplementElement> CSupplementLegacyNutrientOther::Clone() const
{
    auto copy = std::make_unique<CSupplementLegacyNutrientOther>(GetItemKey().GetNutrientKey());
    copy->CopyFrom(*this);
    return copy;
}

CSupplementBlend::CSupplementBlend(std::int32_t blendKey)
    : CSupplementNutrientOther(kSupplementBlend, blendKey)
{
}

// Defined here because the header only forward-declares CSupplementBlendItem ahead of this class,
// and destroying the owned items needs the complete type.
CSupplementBlend::~CSupplementBlend() = default;

// The self check also protects the items, which ClearItems would delete before they could be
// cloned. A source that is not a blend changes the inherited fields but leaves the items and
// linear settings alone.
void CSupplementBlend::CopyFrom(const CSupplementElement& other)
{
    if (&other == this)
        return;
    CSupplementNutrientOther::CopyFrom(other);
    const auto* same = dynamic_cast<const CSupplementBlend*>(&other);
    if (same == nullptr)
        return;
    m_showLinearProprietaryBlend = same->m_showLinearProprietaryBlend;
    m_linearTextSpansAllColumns = same->m_linearTextSpansAllColumns;
    m_blendNameOverride = same->m_blendNameOverride;
    m_linearTextOverride = same->m_linearTextOverride;
    ClearItems();
    for (const auto& item : same->m_items)
        AddBlendItem(item->CloneItem());
}

std::unique_ptr<CSupplementElement> CSupplementBlend::Clone() const
{
    auto copy = std::make_unique<CSupplementBlend>(GetItemKey().GetNutrientKey());
    copy->CopyFrom(*this);
    return copy;
}

// The only hidden case is restrict set, items present and the linear form off. With restrict set,
// an empty blend with the linear form off is still shown.
bool CSupplementBlend::IsDisplayed(bool restrict) const
{
    if (restrict && (!m_items.empty() || m_showLinearProprietaryBlend))
        return m_showLinearProprietaryBlend;
    return true;
}

// An empty blend can be valid. Items are checked only by their own rules, so an owner key naming a
// different blend is not noticed here.
bool CSupplementBlend::IsValid() const
{
    return CSupplementElement::IsValid() &&
           std::all_of(m_items.begin(), m_items.end(), [](const auto& item) { return item->IsValid(); });
}

// The blend keeps ownership. The pointer survives insertions and removals of other items, because
// the list stores pointers, but not the deletion of its own item.
CSupplementBlendItem* CSupplementBlend::GetItemAt(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

// Dropping null here and in the two insert methods keeps the list free of null entries, which the
// loops over it rely on.
void CSupplementBlend::AddBlendItem(std::unique_ptr<CSupplementBlendItem> item)
{
    if (item)
        m_items.push_back(std::move(item));
}

void CSupplementBlend::InsertBlendItemAt(int index, std::unique_ptr<CSupplementBlendItem> item)
{
    if (!item)
        return;
    // A negative index inserts at the front: with 3 items, -2 becomes 0 and 9 becomes 3.
    const int at = std::clamp(index, 0, GetItemCount());
    m_items.insert(m_items.begin() + at, std::move(item));
}

// Expects the list to be in ascending order already. Equal orders keep their order of arrival:
// inserting 20 into 10, 20, 20, 30 places it just before 30.
void CSupplementBlend::InsertBlendItemSorted(std::unique_ptr<CSupplementBlendItem> item)
{
    if (!item)
        return;
    const auto after = std::find_if(m_items.begin(), m_items.end(), [&item](const auto& existing) {
        return item->IsOrderedBefore(*existing);
    });
    m_items.insert(after, std::move(item));
}

std::unique_ptr<CSupplementBlendItem> CSupplementBlend::RemoveBlendItemAt(int index)
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    std::unique_ptr<CSupplementBlendItem> item = std::move(m_items[static_cast<std::size_t>(index)]);
    // The move has left a null entry, which must go before anything walks the list again.
    m_items.erase(m_items.begin() + index);
    return item;
}

void CSupplementBlend::ClearItems()
{
    m_items.clear();
}

CSupplementBlendItem* CSupplementBlend::FindBlendItem(std::int32_t nutrientKey) const
{
    for (const auto& item : m_items) {
        if (item->GetItemKey().GetNutrientKey() == nutrientKey)
            return item.get();
    }
    return nullptr;
}

CSupplementBlendItem* CSupplementBlend::FindBlendItemByBlendKey(std::int32_t foodKey) const
{
    for (const auto& item : m_items) {
        // Two different blend keys meet here: the one in the item key is the ingredient's food
        // key, while the item's own GetBlendKey is the owning blend.
        if (item->GetItemKey().GetNutrientKey() == -1 && item->GetItemKey().GetBlendKey() == foodKey)
            return item.get();
    }
    return nullptr;
}

// Matches by sub-recipe item key, not by food, so one food listed under two item keys gets two
// ingredients. With sub-recipe keys 5, 6, 7 and an ingredient for 6, it appends 5 and 7 and
// answers 2; a repeated call then adds nothing. Ingredients whose sub-recipe item is gone are not
// removed.
int CSupplementBlend::AddMissingBlendItems(const CFoodlist& subRecipe)
{
    int added = 0;
    for (int i = 0; i < subRecipe.GetFoodlistItemCount(); ++i) {
        const CFoodlistItem* subItem = subRecipe.GetFoodlistItem(i);
        if (subItem == nullptr || subItem->GetFood() == nullptr ||
            FindBlendItem(subItem->GetFoodlistItemKey()) != nullptr)
            continue;
        auto item = std::make_unique<CSupplementBlendItem>(subItem->GetFoodlistItemKey(),
                                                           subItem->GetFood()->GetKey());
        // Without an owner key above 0 the new item, and with it the whole blend, would fail
        // IsValid.
        item->SetBlendKey(GetBlendFoodKey());
        AddBlendItem(std::move(item));
        ++added;
    }
    return added;
}

void CSupplementBlendItem::CopyFrom(const CSupplementElement& other)
{
    if (&other == this)
        return;
    CopyBaseFrom(other);
    if (const auto* same = dynamic_cast<const CSupplementBlendItem*>(&other)) {
        m_owningBlendKey = same->m_owningBlendKey;
        m_blendNameOverride = same->m_blendNameOverride;
    }
}

// Exists beside Clone because an override cannot narrow a unique_ptr return type, and the blend
// needs the typed pointer for its list.
std::unique_ptr<CSupplementBlendItem> CSupplementBlendItem::CloneItem() const
{
    auto copy =
        std::make_unique<CSupplementBlendItem>(GetItemKey().GetNutrientKey(), GetItemKey().GetBlendKey());
    copy->CopyFrom(*this);
    return copy;
}

std::unique_ptr<CSupplementElement> CSupplementBlendItem::Clone() const
{
    return CloneItem();
}

bool CSupplementBlendItem::IsValid() const
{
    return CSupplementElement::IsValid() && m_owningBlendKey > 0;
}

// ---- the factory ----

std::int32_t GetNutrientUnitMeasureKey(std::int32_t nutrientKey, bool weightOnly)
{
    // The nutrient's details are looked up only for keys that pass this test; any other key
    // answers 0, the same as a nutrient without a unit.
    if (!vdk::IsNutrientKey(nutrientKey))
        return 0;
    CMeasureInfo measure;
    if (!vdk::GetNutrientInfo(nutrientKey).GetUnitMeasure(measure))
        return 0;
    if (weightOnly && !measure.IsWeightMeasure())
        return 0;
    return measure.GetKey();
}

// The standard, blend and blend item kinds return at once and ignore unitNutrientKey; their unit
// override stays 0 and reads as 8. Only the two other-ingredient kinds go on to the unit step.
std::unique_ptr<CSupplementElement> CreateSupplementElement(int typeFlag, std::int32_t nutrientKey,
                                                            std::int32_t unitNutrientKey)
{
    std::unique_ptr<CSupplementElement> element;
    switch (typeFlag) {
    case kSupplementStandard:
        return std::make_unique<CSupplementNutrientStandard>(nutrientKey);
    case kSupplementBlend:
        return std::make_unique<CSupplementBlend>(nutrientKey);
    case kSupplementBlendItem:
        // The food key and the owning blend are both still -1, so the caller must set the owner
        // before the item can be valid.
        return std::make_unique<CSupplementBlendItem>(nutrientKey, -1);
    case kSupplementOther:
        element = std::make_unique<CSupplementNutrientOther>(kSupplementOther, nutrientKey);
        break;
    case kSupplementLegacyOther:
        element = std::make_unique<CSupplementLegacyNutrientOther>(nutrientKey);
        break;
    default:
        return nullptr;
    }
    const std::int32_t unit = GetNutrientUnitMeasureKey(unitNutrientKey, true);
    // With no weight unit the override stays unset and reads as 8. A weight measure other than 8,
    // 16 or 17 is stored as 8 by the setter.
    if (unit > 0)
        element->SetUnitOfMeasureOverride(unit);
    return element;
}
